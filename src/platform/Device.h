#pragma once
#include <functional>
#include <string>
#include <vector>

// The platforms the game tells apart.
enum class DevicePlatform { Android, IPhone, DesktopDevelopment };

// The device the game runs on. Here always the desktop development environment; vibration,
// opened links and quit requests are recorded so that tests and the desktop back-end can act on
// them. Safe to use from any thread.
class Device {
public:
    // A random identifier (32 lower-case hex digits) made on first use and kept in the data folder
    // file "device_id"; the same for every run on this machine. It signs the guest in: never log it.
    static std::string UniqueIdentifier();
    static std::string Model();            // for example "Desktop (x86_64)"
    static std::string OperatingSystem();  // for example "Linux 6.1.0-18-amd64"

    static DevicePlatform Platform();
    static void SetPlatform(DevicePlatform platform);  // simulates another platform (tests)

    static void Vibrate();
    static int VibrationCount();

    // Asks the system to open the address; false when it is empty or nothing could open it, which
    // is logged as a warning. Without an installed opener (headless) the address is only recorded
    // and true is answered.
    static bool OpenURL(const std::string& url);
    // Whether the system has a program that opens links (xdg-open on PATH).
    static bool SystemOpensLinks();
    static std::vector<std::string> OpenedURLs();
    using LinkOpener = std::function<bool(const std::string&)>;
    static void SetLinkOpener(LinkOpener opener);  // the desktop back-end's way to open a link

    // The game asks to end; the frame loop's owner ends the run when it sees the request.
    static void Quit();
    static bool QuitRequested();

    // Forgets the records (vibrations, links, quit request) and the simulated platform.
    static void ResetRecords();
};
