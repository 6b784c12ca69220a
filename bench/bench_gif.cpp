// Decoding a 1000 x 1000 GIF picture with this codec and with giflib on the
// same bytes; writing it with both encoders; loading many one-pixel frames,
// whose cost per frame must not grow with their number.
#include "controls/gifimage.h"
#include "platform/stream.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <gif_lib.h>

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

} // namespace
