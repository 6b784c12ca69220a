// Decoding a 1000 x 1000 GIF picture with this codec and with giflib on the
// same bytes; writing it with both encoders; loading many one-pixel frames,
// whose cost per frame must not grow with their number; what small files that
// make many objects cost beside the largest picture the reader takes; and what
// the largest photo costs in the formats Qt's readers take.
#include "controls/gifimage.h"
#include "platform/stream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <gif_lib.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A photo-like picture: smooth areas with noise, 256 colours.
const QByteArray& Sample() {
  static const QByteArray data = [] {
    TGIFImage image;
    for (int i = 0; i < 256; ++i)
      image.Header().ColorMap().Add(RGB(i, 255 - i, (i * 7) & 255));
    auto frame = std::make_unique<TGIFSubImage>(&image);
    frame->SetBounds(0, 0, 1000, 1000);
    uint32_t state = 12345;
    uint8_t* pixels = frame->Data();
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x) {
        state = state * 1103515245u + 12345u;
        pixels[y * 1000 + x] =
            uint8_t((x / 7 + y / 11 + ((state >> 16) % 9 == 0 ? (state >> 8) % 5 : 0)) & 255);
      }
    image.Add(std::move(frame));
    TMemoryStream stream;
    image.SaveToStream(stream);
    return stream.Data();
  }();
  return data;
}

void BM_DecodeKestra(benchmark::State& state) {
  const QByteArray& data = Sample();
  for (auto _ : state) {
    TMemoryStream stream(data);
    TGIFImage image;
    image.LoadFromStream(stream);
    benchmark::DoNotOptimize(image.Images()[0]->Data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_DecodeKestra)->Unit(benchmark::kMillisecond);

struct Reader {
  const QByteArray* data;
  qsizetype pos;
};

int Read(GifFileType* gif, GifByteType* buffer, int count) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const int n = int(std::min<qsizetype>(count, reader->data->size() - reader->pos));
  std::memcpy(buffer, reader->data->constData() + reader->pos, size_t(n));
  reader->pos += n;
  return n;
}

void BM_DecodeGiflib(benchmark::State& state) {
  const QByteArray& data = Sample();
  for (auto _ : state) {
    Reader reader{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, Read, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib failed");
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_DecodeGiflib)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
  TMemoryStream in(Sample());
  TGIFImage image;
  image.LoadFromStream(in);
  image.Encoding = TGIFEncoding(state.range(0));
  for (auto _ : state) {
    TMemoryStream out;
    image.SaveToStream(out);
    benchmark::DoNotOptimize(out.Data().size());
  }
}
BENCHMARK(BM_Encode)->Arg(geLZW)->Arg(geRLE)->Unit(benchmark::kMillisecond);

// A 1 x 1 picture of `count` frames, each one pixel of its own LZW data.
QByteArray ManyFrames(int count) {
  QByteArray data("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
  // Descriptor of a 1 x 1 frame, code size 2, one sub-block: clear, index 1, end.
  const QByteArray frame("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4c\x01\x00", 15);
  data.reserve(data.size() + qsizetype(count) * frame.size() + 1);
  for (int i = 0; i < count; ++i)
    data += frame;
  data += ';';
  return data;
}

void BM_LoadManyFrames(benchmark::State& state) {
  const QByteArray data = ManyFrames(int(state.range(0)));
  for (auto _ : state) {
    TMemoryStream stream(data);
    TGIFImage image;
    image.LoadFromStream(stream);
    if (image.Images().Count() != state.range(0)) state.SkipWithError("frames lost");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadManyFrames)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_LoadManyFramesGiflib(benchmark::State& state) {
  const QByteArray data = ManyFrames(int(state.range(0)));
  for (auto _ : state) {
    Reader reader{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, Read, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount != state.range(0))
      state.SkipWithError("giflib failed");
    DGifCloseFile(gif, &error);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadManyFramesGiflib)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// --- Files that make many objects -------------------------------------------------
//
// Each file is read as a project's picture is (LoadPicture: the file, the frames,
// the picture composed from them) in a process of its own, so its peak memory
// is its own. Memory and processor time are given as ratios to the picture with
// one full 8192 x 8192 frame, the largest screen the reader takes, and memory
// also to one picture of that size at 4 bytes a pixel. Photos of that size in
// other formats are read alike.

enum FileKind { kFullFrames, kEmptyFrames, kEmptyComments, kJpeg, kProgressiveJpeg, kPng };

// One solid 8192 x 8192 frame as this codec writes it: descriptor and LZW data.
QByteArray FullFrame() {
  TGIFImage image;
  image.Header().ColorMap().Add(RGB(0, 0, 0));
  image.Header().ColorMap().Add(RGB(255, 255, 255));
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->SetBounds(0, 0, 8192, 8192);
  std::memset(frame->Data(), 1, size_t(8192) * 8192);
  image.Add(std::move(frame));
  TMemoryStream stream;
  image.SaveToStream(stream);
  const QByteArray data = stream.Data();
  const qsizetype start = 13 + 2 * 3; // screen descriptor and global table
  if (data.at(start) != ',' || !data.endsWith(';')) std::abort();
  return data.mid(start, data.size() - start - 1);
}

QByteArray Screen(int width, int height) {
  QByteArray data("GIF89a", 6);
  const char screen[] = {char(width), char(width >> 8), char(height), char(height >> 8), char(0x80), 0, 0};
  data.append(screen, 7);
  data.append("\x00\x00\x00\xff\xff\xff", 6);
  return data;
}

// `head`, then `count` times `block`, then `tail`.
QByteArray Repeated(QByteArray head, const QByteArray& block, int64_t count, const QByteArray& tail) {
  head.reserve(head.size() + qsizetype(count) * block.size() + tail.size());
  for (int64_t i = 0; i < count; ++i)
    head += block;
  return head + tail;
}

// A photo-like 8192 x 8192 picture: smooth shades with noise, so that it
// compresses as a photo does.
QByteArray Photo(const char* format, bool progressive) {
  QImage image(8192, 8192, QImage::Format_RGB32);
  uint32_t state = 12345;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      state = state * 1103515245u + 12345u;
      const int noise = int(state >> 28);
      row[x] = qRgb((x / 32 + noise) & 255, (y / 32 + noise) & 255, ((x + y) / 64) & 255);
    }
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(90);
  writer.setProgressiveScanWrite(progressive);
  if (!writer.write(image)) std::abort();
  return data;
}

QByteArray HostileFile(FileKind kind, int64_t count) {
  switch (kind) {
  case kFullFrames:
    return Repeated(Screen(8192, 8192), FullFrame(), count, ";");
  case kEmptyFrames:
    // 12 bytes: a 1 x 1 descriptor, code size 2 and no data sub-block.
    return Repeated(Screen(1, 1), QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x00", 12), count,
                    ";");
  case kEmptyComments:
    return Repeated(Screen(1, 1), QByteArray("\x21\xfe\x00", 3), count,
                    QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4c\x01\x00;", 16));
  case kJpeg:
    return Photo("jpg", false);
  case kProgressiveJpeg:
    return Photo("jpg", true);
  case kPng:
    return Photo("png", false);
  }
  return {};
}

// The file of `kind` and `count`, written once per run.
QString HostilePath(FileKind kind, int64_t count) {
  static std::map<std::pair<int, int64_t>, QString> paths;
  QString& path = paths[{kind, count}];
  if (path.isEmpty()) {
    const char* suffix = kind == kPng ? "png" : kind >= kJpeg ? "jpg" : "gif";
    path = QDir::temp().filePath(
        QStringLiteral("kestra_bench_%1_%2_%3.%4").arg(getpid()).arg(kind).arg(count).arg(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(HostileFile(kind, count)) < 0) std::abort();
  }
  return path;
}

struct Reading {
  double seconds = 0;   // processor time of the reading
  double peakBytes = 0; // memory at the peak beyond what the process held before
  bool shown = false;   // false: the picture was refused
};

// Reads the picture in a child process.
Reading ReadInChild(const QString& path) {
  int pipe[2];
  if (::pipe(pipe) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(statm);
    }
    Reading r;
    timespec a{}, b{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
    try {
      r.shown = !LoadPicture(path).isNull();
    } catch (const std::exception&) {
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
    r.seconds = double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    r.peakBytes = double(usage.ru_maxrss) * 1024 - double(resident) * double(sysconf(_SC_PAGESIZE));
    if (::write(pipe[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
    _exit(0);
  }
  ::close(pipe[1]);
  Reading r;
  const bool got = ::read(pipe[0], &r, sizeof r) == ssize_t(sizeof r);
  ::close(pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) r = Reading{-1, -1, false};
  return r;
}

// The median time and the largest peak of three readings.
Reading Measure(const QString& path) {
  Reading runs[3];
  for (Reading& r : runs)
    r = ReadInChild(path);
  std::sort(std::begin(runs), std::end(runs), [](auto& a, auto& b) { return a.seconds < b.seconds; });
  Reading r = runs[1];
  for (const Reading& run : runs)
    r.peakBytes = std::max(r.peakBytes, run.peakBytes);
  return r;
}

const Reading& OneFullFrame() {
  static const Reading r = Measure(HostilePath(kFullFrames, 1));
  return r;
}

// Arguments: the kind of file and how many blocks of it.
void BM_ManyObjectsAgainstOneFullFrame(benchmark::State& state) {
  const QString path = HostilePath(FileKind(state.range(0)), state.range(1));
  const Reading& full = OneFullFrame();
  Reading r;
  for (auto _ : state) {
    r = Measure(path);
    state.SetIterationTime(r.seconds);
  }
  state.counters["file_MB"] = double(QFile(path).size()) / double(1 << 20);
  state.counters["peak_MB"] = r.peakBytes / double(1 << 20);
  state.counters["memory_x"] = r.peakBytes / full.peakBytes;
  state.counters["pictures_x"] = r.peakBytes / double(MaxPictureBytes);
  state.counters["cpu_x"] = r.seconds / full.seconds;
  state.counters["shown"] = r.shown;
  QFile::remove(path);
}
// The files as they were found, past the limit of what a file makes, the most
// of each kind that the limit lets in, and photos at the bound.
BENCHMARK(BM_ManyObjectsAgainstOneFullFrame)
    ->ArgNames({"kind", "count"})
    ->Args({kFullFrames, 1})
    ->Args({kFullFrames, 16})
    ->Args({kEmptyFrames, 7000000})
    ->Args({kEmptyComments, 28000000})
    ->Args({kFullFrames, 3})
    ->Args({kEmptyFrames, 700000})
    ->Args({kEmptyComments, 2350000})
    ->Args({kJpeg, 1})
    ->Args({kProgressiveJpeg, 1})
    ->Args({kPng, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
