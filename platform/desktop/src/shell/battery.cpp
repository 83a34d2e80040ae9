// Battery charge from the kernel's power-supply folder. Limitations: only what sysfs reports; no
// change notifications. Depends on the standard library.
#include "platform/desktop/device.hpp"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

namespace platform::desktop {

namespace {

// Averages the charge of the machine's batteries into one level from 0 to 1. readBatteryLevel
// walks the folder and asks levelOf about each entry, which reads one-word files and prefers a
// ready percentage to a ratio of two amounts. Failures travel up as nullopt, so an unreadable
// battery drops out of the average instead of counting as empty.
std::optional<std::string> readWord(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string word;
    if (!(in >> word))
        return std::nullopt;
    return word;
}

std::optional<double> readNumber(const std::filesystem::path& file) {
    const auto word = readWord(file);
    if (!word)
        return std::nullopt;
    try {
        std::size_t used = 0;
        const double value = std::stod(*word, &used);
        // std::stod stops quietly at the first odd character: "87x" would pass as 87 with 2 of 3
        // characters used.
        if (used != word->size())
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<double> ratio(const std::filesystem::path& dir, const char* now, const char* full) {
    const auto n = readNumber(dir / now);
    const auto f = readNumber(dir / full);
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!n || !f || !(*f > 0.0))
        return std::nullopt;
    return *n / *f;
}

std::optional<double> levelOf(const std::filesystem::path& dir) {
    if (readWord(dir / "type") != "Battery")
        return std::nullopt;
    // This scope marks a peripheral's own battery, such as a mouse's. A missing file does not
    // match, so that battery still counts.
    if (readWord(dir / "scope") == "Device")
        return std::nullopt;
    if (const auto capacity = readNumber(dir / "capacity"))
        return *capacity / 100.0;
    if (const auto energy = ratio(dir, "energy_now", "energy_full"))
        return energy;
    return ratio(dir, "charge_now", "charge_full");
}

} // namespace

std::optional<float> readBatteryLevel(const std::filesystem::path& powerSupplyRoot) {
    std::error_code error;
    std::filesystem::directory_iterator it(powerSupplyRoot, error);
    if (error)
        return std::nullopt;
    double sum = 0.0;
    int count = 0;
    for (const std::filesystem::directory_entry& entry : it) {
        // Entries are symbolic links into the device tree; a missing target is just skipped.
        if (const auto level = levelOf(entry.path())) {
            sum += std::clamp(*level, 0.0, 1.0);
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    // An unweighted mean: levels 0.75 and 0.25 give 0.5 whatever the batteries' sizes.
    return static_cast<float>(sum / count);
}

} // namespace platform::desktop
