// Every input kept for the fuzz targets, seeds and former crashes alike, runs
// through the same reader as under the fuzzer (sanitizers on).
#include "readers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Each target's name is both the corpus subfolder it reads and the name it is listed under for the
// check at the end.
TEST(FuzzReplay, EveryKeptInputIsReadCleanly) {
  const struct {
    const char* target;
    void (*read)(const uint8_t*, size_t);
  } targets[] = {
      {"fuzz_board_reader", FuzzBoardReader},
      {"fuzz_project_reader", FuzzProjectReader},
      {"fuzz_library_group", FuzzLibraryGroup},
      {"fuzz_ini_file", FuzzIniFile},
      {"fuzz_byte_sequence", FuzzByteSequence},
      {"fuzz_grf_reader", FuzzGrfReader},
      {"fuzz_analyser_block", FuzzAnalyserBlock},
      {"fuzz_smp_reader", FuzzSmpReader},
      {"fuzz_frontpanel_settings", FuzzFrontPanelSettings},
      {"fuzz_hardware_ini", FuzzHardwareIni},
      {"fuzz_program_ini", FuzzProgramIni},
      {"fuzz_received_value", FuzzReceivedValue},
      {"fuzz_lab_replies", FuzzLabReplies},
      {"fuzz_meter_replies", FuzzMeterReplies},
      {"fuzz_joystick", FuzzJoystick},
      {"fuzz_hid_devices", FuzzHidDevices},
      {"fuzz_hid_meter", FuzzHidMeter},
      {"fuzz_decompressor", FuzzDecompressor},
      {"fuzz_formula", FuzzFormula},
      {"fuzz_gif_reader", FuzzGifReader},
      {"fuzz_memory_file", FuzzMemoryFile},
      {"fuzz_interface_replies", FuzzInterfaceReplies},
      {"fuzz_box_replies", FuzzBoxReplies},
      {"fuzz_sensor_lines", FuzzSensorLines},
  };
  QStringList replayed;
  for (const auto& t : targets) {
    replayed << QLatin1String(t.target);
    // Each target reads from its own subfolder of the corpus folder.
    const QDir dir(QStringLiteral(KESTRA_FUZZ_CORPUS "/") + QLatin1String(t.target));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // An empty folder fails the test but lets the remaining targets run.
    EXPECT_FALSE(files.isEmpty()) << t.target;
    for (const QString& name : files) {
      // Every failure inside this iteration is reported with the name of the input file that
      // caused it.
      SCOPED_TRACE(name.toStdString());
      QFile file(dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      // Only a crash or a sanitizer report fails here: the reader's result is not checked.
      t.read(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    }
  }
  // A target added without its line here would never be replayed.
  replayed.sort();
  // Both lists are sorted by name, so they match only when every corpus folder has a target in the
  // table and every target has a folder.
  EXPECT_EQ(QDir(QStringLiteral(KESTRA_FUZZ_CORPUS)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
            replayed);
}
