#pragma once

#include <stdexcept>

namespace subtitles {

// The three failure kinds the package raises itself, told apart by type. Failures of the
// libraries a parser uses (an index out of range, malformed XML, a number that does not parse)
// pass up as their own types.

/// The stream cannot be used, its content is not in the parser's format, or no parser accepted it.
class InvalidArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// The text holds no block at all (SubRip and WebVTT).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A line is not in the parser's format (MicroDVD).
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace subtitles
