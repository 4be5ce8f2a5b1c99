/*
 * Keeps the application's settings in one AppState reached through State(), while the playable-ad
 * flag is a single variable for the whole process. The data folder is chosen on first request;
 * changing it saves the settings store before the switch and reloads it after. An address is
 * checked first, then goes to the replacement opener if one is set, to the log in a headless run,
 * or else to the platform's opener.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"

extern char** environ;

namespace engine {
namespace {
struct AppState {
  std::string dataPath;
  int targetFrameRate = -1;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool headless = true;
  std::function<bool(const std::string&)> opener;
};
AppState& State() { return RunLocal<AppState>(); }

// A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME falls through to
// HOME; with neither, the folder is relative to the working directory.
std::string DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kelvana";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kelvana";
  return "./kelvana-data";
}

#ifdef __EMSCRIPTEN__
// In the browser an address opens in a new tab (http and https only, checked by the caller).
EM_JS(int, BrowserOpen, (const char* url), { return window.open(UTF8ToString(url), '_blank') ? 1 : 0; });
bool DesktopOpen(const std::string& url) { return BrowserOpen(url.c_str()) != 0; }
#else
bool DesktopOpen(const std::string& url) {
  pid_t pid = 0;
  char prog[] = "xdg-open";
  std::string arg = url;
  // argv takes writable char pointers, hence the local copies of the program name and the address.
  char* argv[] = {prog, arg.data(), nullptr};
  if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
  // The opener returns quickly; reap it off the main thread so no zombie is left.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  // True means only that the process was started; its exit status is collected and dropped.
  return true;
}
#endif
}  // namespace

const std::string& Application::PersistentDataPath() {
  AppState& s = State();
  if (s.dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
  return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& dir) {
  // Changes not yet written belong to the folder they were made in.
  SettingsStore::Save();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("Cannot create the data folder '" + dir + "': " + ec.message());
  // Set even when the folder could not be created, and before Reload, which must read from the new
  // folder.
  State().dataPath = dir;
  SettingsStore::Reload();
}

std::string Application::Version() { return kelvana_build::VersionText; }
std::string Application::Identifier() { return kelvana_build::AppIdentifier; }
int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
NetworkReachability Application::InternetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { State().reachability = r; }
namespace {
bool insidePlayableAd = false;
}  // namespace
bool Application::InsidePlayableAd() { return insidePlayableAd; }
void Application::SetInsidePlayableAd(bool inside) { insidePlayableAd = inside; }
bool Application::IsHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }

void Application::Quit() {
  if (World::HasCurrent()) World::Current().RequestQuit();
}

bool Application::OpenURL(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.find_first_of(" \t\r\n") != std::string::npos) {
    Log::Warning("Refusing to open an address that is not a web address: " + url);
    return false;
  }
  AppState& s = State();
  if (s.opener) return s.opener(url);
  // headless starts as true, so until it is switched off an address is only logged, yet reported
  // as handed over.
  if (s.headless) {
    Log::Info("Open URL: " + url);
    return true;
  }
  return DesktopOpen(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { State().opener = std::move(opener); }

}  // namespace engine
