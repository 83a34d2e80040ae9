#pragma once

#include "subtitles/cue_parser.hpp"
#include "subtitles/xml_error.hpp"

namespace subtitles {

/// YouTube's timed-text XML: elements named "text" in no namespace, anywhere in the document,
/// each with "start" and "dur" attributes in seconds and the caption as content; each becomes
/// one cue whose single line is the element's text content. Strict about the XML (malformed text
/// throws `XmlError`), lenient about the rest: an element without a readable "start" or "dur" is
/// skipped with a line on standard output; times are computed in single precision and not checked.
class YtXmlFormatParser final : public CueParser {
public:
    /// Reads every caption element of the document; `encoding` is unused (the document names its own).
    std::vector<SubtitleItem> parseStream(Stream& xmlStream, Encoding encoding) const override;
};

} // namespace subtitles
