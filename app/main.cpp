// The desktop entry point: reads the command line and the settings, then hands over to the shell.
#include "desktop/command_line.hpp"
#include "desktop/data_files.hpp"
#include "desktop/desktop_app.hpp"
#include "desktop/file_arguments.hpp"
#include "desktop/settings_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace app::desktop;
    // Whole lines reach a reading test at once, even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "matinee: %s\n%s", parsed.error.c_str(), usage().c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(usage().c_str(), stdout);
        if (const auto self = runningExecutable()) {
            const std::filesystem::path defaults = dataFolderFor(*self) / kDefaultSettingsName;
            std::error_code error;
            if (std::filesystem::exists(defaults, error))
                std::printf("\nEvery setting with its default and what it does: %s\n", defaults.c_str());
        }
        return 0;
    }
    if (parsed.options->version) {
        std::puts(kVersionLine);
        return 0;
    }
    // Opened from a file manager: the films and their subtitle files, told apart by what they hold.
    const CommandLine commandLine = withFileArguments(*parsed.options, [](const std::string& path) {
        return readsAsSubtitles(path);
    });

    std::optional<std::filesystem::path> settingsPath;
    if (commandLine.configFile) {
        settingsPath = *commandLine.configFile;
    } else if (const auto user = userSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
        std::error_code error;
        if (std::filesystem::exists(*user, error))
            settingsPath = *user;
    }
    DesktopSettings settings;
    if (settingsPath) {
        const LoadedSettings loaded = loadSettingsFile(*settingsPath);
        for (const std::string& warning : loaded.warnings)
            std::fprintf(stderr, "matinee: warning: %s\n", warning.c_str());
        if (!loaded.settings) {
            std::fprintf(stderr, "matinee: %s\n", loaded.error.c_str());
            return 2;
        }
        settings = *loaded.settings;
    }
    return runDesktopApp(commandLine, settings);
}
