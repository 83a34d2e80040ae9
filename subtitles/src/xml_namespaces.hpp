#pragma once

// What the two XML parsers share: loading a stream as a document, resolving namespaces (the XML
// library keeps prefixed names as written and resolves nothing) and bounding the text they build.
// Every walk here is iterative: a document may nest elements a hundred thousand deep.

#include "subtitles/stream.hpp"
#include "subtitles/subtitle_item.hpp"

#include <pugixml.hpp>

#include <cstddef>
#include <fmt/format.h>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace subtitles::xml {

/// Moves `stream` to 0 and loads all of it into `document`. The encoding comes from the document
/// (byte-order mark, declaration, UTF-8 otherwise); invalid sequences read as U+FFFD. Entities beyond
/// the five predefined ones are never expanded and nothing external is loaded. Throws `XmlError`
/// for text that is not well-formed XML, `StreamError` when the stream cannot seek or read.
/// Returns the size of the input in bytes.
std::size_t loadDocument(Stream& stream, pugi::xml_document& document, unsigned options);

/// The namespace URI bound to `prefix` ("" for the default namespace) in scope at `element`, found
/// by walking up its ancestors; none when nothing binds it.
std::optional<std::string_view> namespaceOfPrefix(pugi::xml_node element, std::string_view prefix);

/// The namespace declared for `prefix` ("" for the default) by an attribute of `element` itself.
std::optional<std::string_view> declaredNamespace(pugi::xml_node element, std::string_view prefix);

/// An element as seen with its namespaces resolved.
struct ResolvedElement {
    pugi::xml_node node;
    std::string_view namespaceUri; ///< empty for no namespace
    std::string_view localName;
    bool prefixed; ///< the name was written with a prefix
};

/// Calls `visit` for `root` and every element below it, in document order, with its namespace
/// resolved from the in-scope declarations. Linear in the size of the subtree whatever its depth.
/// Throws `XmlError` for an element or attribute whose prefix nothing declares.
void forEachElement(pugi::xml_node root, const std::function<void(const ResolvedElement&)>& visit);

/// Raised when the text built from a document passes its `TextBudget`.
class TextBudgetExceeded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Work allowed for building cue texts, in bytes written plus nodes visited. Nested cue elements
/// each repeat their inner elements' text, so without a bound a small document could make output
/// quadratic in its size; the bound is a fixed multiple of the input, far above any real file.
class TextBudget {
public:
    explicit TextBudget(std::size_t inputSize);
    /// Takes `units` from the budget; throws `TextBudgetExceeded` when it runs out.
    void spend(std::size_t units);

private:
    std::size_t m_limit;
    std::size_t m_spent = 0;
};

// Both text builders return valid UTF-8: a character reference outside Unicode reads as U+FFFD.

/// The content of `element` written as XML text (child elements as markup, character data
/// escaped), attributes in double quotes and empty elements as <name/>.
std::string innerXml(pugi::xml_node element, TextBudget& budget);

/// The character data of `element` and of everything inside it, joined, entities decoded.
std::string textContent(pugi::xml_node element, TextBudget& budget);

/// A short description of an element for diagnostics: its name and where it stands.
std::string describe(pugi::xml_node element);

/// One cue per element, in order. An element that cannot be read is reported on standard output as
/// "Exception raised when parsing xml node {0}: {1}" and skipped; running out of memory is nobody's
/// element and passes up.
template <class ReadCue>
std::vector<SubtitleItem> readEachElement(const std::vector<pugi::xml_node>& elements, ReadCue&& readCue) {
    std::vector<SubtitleItem> items;
    for (const pugi::xml_node element : elements) {
        try {
            items.push_back(readCue(element));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            std::cout << fmt::format("Exception raised when parsing xml node {0}: {1}", describe(element),
                                     e.what())
                      << '\n';
        }
    }
    return items;
}

} // namespace subtitles::xml
