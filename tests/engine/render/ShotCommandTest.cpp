// `kelvana shot`, run as the built executable: it renders offscreen with no display and writes a
// PNG of the asked size.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int Shot(const std::string& args) {
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + KELVANA_KELVANA_EXE + "' shot " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Width and height from a PNG's header, or (0, 0) when the file is not a PNG.
std::pair<int, int> PngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in || !std::equal(magic, magic + 8, h)) return {0, 0};
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  return {be(16), be(20)};
}

TEST(ShotCommandTest, WritesAPngOfTheShowcaseWithoutADisplay) {
  const fs::path dir = fs::temp_directory_path() / ("kelvana-shot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "showcase.png";
  ASSERT_EQ(Shot("--scene EngineShowcase --size 90x160 --frames 2 --samples 0 --data-dir '" + (dir / "data").string() + "' --out '" +
                out.string() + "'"),
            0);
  EXPECT_EQ(PngSize(out), std::make_pair(90, 160));
  EXPECT_EQ(Shot("--size 12 --out '" + out.string() + "'"), 2);
  EXPECT_EQ(Shot("--scene NoSuchScene --size 32x32 --data-dir '" + (dir / "data").string() + "' --out '" + (dir / "x.png").string() + "'"), 2);
  EXPECT_FALSE(fs::exists(dir / "x.png"));
  fs::remove_all(dir);
}

}  // namespace
