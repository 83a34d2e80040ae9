/*
 * Loads XML through pugixml and adds what the library leaves out: one document element enforced,
 * broken sequences repaired, namespaces resolved and output size bounded. `loadDocument` comes
 * first, and the byte count it returns is the kind of size a `TextBudget` is built from.
 * `forEachElement` then walks a subtree with a stack of namespace bindings, while `innerXml` and
 * `textContent` build text from a single element and charge a budget the caller passes in. Names
 * and URIs are handed out as views into the document, so it must outlive them and stay unmodified
 * while they are used.
 */
#include "xml_namespaces.hpp"

#include "subtitles/encoding.hpp"
#include "subtitles/xml_error.hpp"

#include <fmt/format.h>

#include <unordered_map>
#include <vector>

namespace subtitles::xml {

namespace {

// XML binds this prefix without a declaration, so both lookups answer it before searching.
constexpr std::string_view kXmlPrefix = "xml";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsPrefix = "xmlns";

bool isXmlWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The library accepts a document with several top-level elements or with text beside the
// document element, and drops such text unless asked to keep it; well-formed XML has neither.
void requireOneDocumentElement(const pugi::xml_document& document) {
    // An empty node handle tests false, which makes this double as the "seen one already" flag.
    // Comments, processing instructions and a doctype may stand beside the element and are passed
    // over.
    pugi::xml_node element;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_element:
            if (element) {
                throw XmlError("Multiple document elements", node.offset_debug());
            }
            element = node;
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            for (const char* c = node.value(); *c; ++c) {
                if (!isXmlWhiteSpace(*c)) {
                    throw XmlError("Text outside the document element", node.offset_debug());
                }
            }
            break;
        default:
            break;
        }
    }
    // Fragment parsing accepts input without any element, so an empty document has to be caught
    // here.
    if (!element) {
        throw XmlError("No document element found", 0);
    }
}

// UTF-16 or UTF-32 as a byte-order mark names it or, without a mark, as the zero bytes around
// the document's first "<" show it.
std::optional<Encoding> wideEncoding(std::string_view bytes) {
    const auto [marked, markLength] = detectByteOrderMark(bytes, Encoding::Utf8);
    if (markLength > 0) {
        // A UTF-8 mark gives no result, which sends the bytes down the library's own path in
        // `loadDocument`.
        return marked == Encoding::Utf8 ? std::nullopt : std::optional(marked);
    }
    const auto byte = [&](std::size_t i) {
        // Positions past the end read as 0xFF, which is neither zero nor "<", so input shorter
        // than a pattern cannot match it.
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0xFFu;
    };
    if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == '<') {
        return Encoding::Utf32BigEndian;
    }
    // Must be tested before little-endian UTF-16: the bytes 3C 00 00 00 also begin with 3C 00 and
    // would be taken for it.
    if (byte(0) == '<' && byte(1) == 0 && byte(2) == 0 && byte(3) == 0) {
        return Encoding::Utf32LittleEndian;
    }
    if (byte(0) == 0 && byte(1) == '<') {
        return Encoding::Utf16BigEndian;
    }
    if (byte(0) == '<' && byte(1) == 0) {
        return Encoding::Utf16LittleEndian;
    }
    return std::nullopt;
}

// Splits "prefix:local"; the prefix is empty for an unprefixed name.
std::pair<std::string_view, std::string_view> splitName(std::string_view name) {
    // Only the first colon splits, so "a:b:c" becomes "a" and "b:c".
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return {{}, name};
    }
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// In-scope namespace bindings during a walk: one stack of URIs per prefix, so that a lookup costs
// the same at any depth and leaving an element undoes exactly what it declared.
class Scope {
public:
    // Records a mark even when the element declares nothing, so that every `enter` has a `leave`
    // to match. If two prefixes are on the stack and the element declares two more, the mark is 2
    // and `leave` pops back down to it.
    void enter(pugi::xml_node element) {
        m_marks.push_back(m_pushed.size());
        for (pugi::xml_attribute attribute : element.attributes()) {
            const std::string_view name = attribute.name();
            if (name == kXmlnsPrefix) {
                bind({}, attribute.value());
            } else if (name.size() > kXmlnsPrefix.size() && name.starts_with(kXmlnsPrefix) &&
                       name[kXmlnsPrefix.size()] == ':') {
                bind(name.substr(kXmlnsPrefix.size() + 1), attribute.value());
            }
        }
    }

    // Needs an earlier `enter` that has not been undone, since it reads the last mark unchecked. A
    // prefix's stack may end up empty while its key stays in the map, which is why `lookup` tests
    // for both.
    void leave() {
        const std::size_t mark = m_marks.back();
        m_marks.pop_back();
        while (m_pushed.size() > mark) {
            m_bindings[m_pushed.back()].pop_back();
            m_pushed.pop_back();
        }
    }

    // No value means that nothing binds the prefix. An empty URI is a different answer: xmlns=""
    // pushes one, which hides an outer default namespace until the element is left.
    std::optional<std::string_view> lookup(std::string_view prefix) const {
        if (prefix == kXmlPrefix) {
            return kXmlNamespace;
        }
        const auto found = m_bindings.find(prefix);
        if (found == m_bindings.end() || found->second.empty()) {
            return std::nullopt;
        }
        return found->second.back();
    }

private:
    void bind(std::string_view prefix, std::string_view uri) {
        m_bindings[prefix].push_back(uri);
        m_pushed.push_back(prefix);
    }

    // Keys and URIs are views of attribute names and values in the document, so no strings are
    // copied during the walk.
    std::unordered_map<std::string_view, std::vector<std::string_view>> m_bindings;
    // Prefixes in the order they were bound, across all open elements; popping from the back
    // therefore undoes the innermost declarations first.
    std::vector<std::string_view> m_pushed;
    std::vector<std::size_t> m_marks;
};

// The element must have been entered into `scope` already, because its own declarations apply to
// its own name and attributes. An unprefixed name with no default namespace resolves to an empty
// URI rather than an error. The returned views do not depend on the scope and stay usable after
// the element is left.
ResolvedElement resolve(const Scope& scope, pugi::xml_node element) {
    const auto [prefix, localName] = splitName(element.name());
    const bool prefixed = !prefix.empty();
    const std::optional<std::string_view> uri = scope.lookup(prefix);
    if (prefixed && !uri) {
        throw XmlError(fmt::format("Namespace prefix '{0}' is not declared", prefix), element.offset_debug());
    }
    for (pugi::xml_attribute attribute : element.attributes()) {
        const auto [attributePrefix, attributeName] = splitName(attribute.name());
        // An attribute without a prefix needs no binding, and an xmlns:a attribute is itself a
        // declaration, so neither is looked up.
        if (!attributePrefix.empty() && attributePrefix != kXmlnsPrefix && !scope.lookup(attributePrefix)) {
            throw XmlError(fmt::format("Namespace prefix '{0}' is not declared", attributePrefix),
                           element.offset_debug());
        }
    }
    return {element, uri.value_or(std::string_view{}), localName, prefixed};
}

// `run` marks where the text not yet copied begins, so plain stretches are appended in one piece.
// For "a<b" the loop appends "a" and the entity and sets `run` to 2, and the final append adds
// "b". When the last character is escaped, `run` equals the size and that append adds nothing.
void appendEscaped(std::string& out, std::string_view text, bool inAttribute) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        // Only attribute values are written between double quotes, so a quote in character data
        // can stay as it is.
        case '"':
            if (inAttribute) {
                entity = "&quot;";
            }
            break;
        default:
            break;
        }
        if (!entity.empty()) {
            out.append(text.substr(run, i - run));
            out.append(entity);
            run = i + 1;
        }
    }
    out.append(text.substr(run));
}

// Writes `node`'s start (a whole leaf node); true when it is an element whose children follow.
bool writeOpening(std::string& out, pugi::xml_node node) {
    switch (node.type()) {
    case pugi::node_element:
        out += '<';
        out += node.name();
        for (pugi::xml_attribute attribute : node.attributes()) {
            out += ' ';
            out += attribute.name();
            out += "=\"";
            appendEscaped(out, attribute.value(), true);
            out += '"';
        }
        // A true result obliges the caller to write the closing tag once the children are done; an
        // element without children is closed on the spot.
        if (node.first_child()) {
            out += '>';
            return true;
        }
        out += "/>";
        return false;
    case pugi::node_pcdata:
        appendEscaped(out, node.value(), false);
        return false;
    case pugi::node_cdata:
        // Written without escaping, since entities have no meaning here. A parsed section ends at
        // its first "]]>", so its value cannot contain that sequence.
        out += "<![CDATA[";
        out += node.value();
        out += "]]>";
        return false;
    case pugi::node_comment:
        out += "<!--";
        out += node.value();
        out += "-->";
        return false;
    case pugi::node_pi:
        out += "<?";
        out += node.name();
        if (*node.value()) {
            out += ' ';
            out += node.value();
        }
        out += "?>";
        return false;
    default:
        return false;
    }
}

// The library writes a character reference as UTF-8 whatever its number, so a reference to a
// surrogate or to a number past U+10FFFF leaves invalid bytes in otherwise valid text.
std::string validUtf8(std::string text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF"; // the decoder would take a leading U+FEFF for a mark
    const std::size_t keep = std::string_view(text).starts_with(kMark) ? kMark.size() : 0;
    DecodedText decoded = decodeText(std::string_view(text).substr(keep), Encoding::Utf8);
    // Empty storage is taken to mean that the decoder had nothing to replace, and the text goes
    // back unchanged.
    if (decoded.storage.empty()) {
        return text;
    }
    text.resize(keep);
    text += decoded.text;
    return text;
}

} // namespace

std::size_t loadDocument(Stream& stream, pugi::xml_document& document, unsigned options) {
    stream.seek(0);
    // Declared outside the branch because `bytes` may point into it until the end of the function.
    // The library's `load_buffer` makes its own copy, so the document does not depend on this or
    // on the decoded text below.
    std::string owned;
    std::string_view bytes;
    if (const auto buffered = stream.bufferedRemainder()) {
        bytes = *buffered;
    } else {
        owned = readToEnd(stream);
        bytes = owned;
    }
    // As a fragment the library keeps top-level text, which lets us reject it.
    options |= pugi::parse_fragment;
    pugi::xml_parse_result result;
    if (const std::optional<Encoding> wide = wideEncoding(bytes)) {
        // Our decoder, not the library's, so that broken surrogates read as U+FFFD like everywhere else.
        const DecodedText decoded = decodeText(bytes, *wide);
        result = document.load_buffer(decoded.text.data(), decoded.text.size(), options, pugi::encoding_utf8);
    } else {
        // UTF-8, or Latin-1 when the declaration says so; the library passes UTF-8 through unchecked.
        result = document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
        // The encoding is known only after a parse, because the declaration may name it. So UTF-8
        // input is parsed first and checked afterwards, and a second load replaces the document
        // only when the decoder had to change something. Latin-1 input skips the check, as its
        // bytes are not UTF-8.
        if (result && result.encoding == pugi::encoding_utf8) {
            const DecodedText decoded = decodeText(bytes, Encoding::Utf8);
            if (!decoded.storage.empty()) {
                result = document.load_buffer(decoded.text.data(), decoded.text.size(), options,
                                              pugi::encoding_utf8);
            }
        }
    }
    if (!result) {
        throw XmlError(result.description(), result.offset);
    }
    requireOneDocumentElement(document);
    return bytes.size();
}

std::optional<std::string_view> declaredNamespace(pugi::xml_node element, std::string_view prefix) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        // Compares piece by piece to avoid building "xmlns:" plus the prefix. For the prefix "tt"
        // the name must have 5 + 1 + 2 = 8 characters, which stops a longer name with the same
        // ending from matching.
        if (prefix.empty()
                ? name == kXmlnsPrefix
                : name.size() == kXmlnsPrefix.size() + 1 + prefix.size() && name.starts_with(kXmlnsPrefix) &&
                      name[kXmlnsPrefix.size()] == ':' && name.ends_with(prefix)) {
            return std::string_view(attribute.value());
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> namespaceOfPrefix(pugi::xml_node element, std::string_view prefix) {
    if (prefix == kXmlPrefix) {
        return kXmlNamespace;
    }
    // The nearest declaration wins, and an empty URI counts as one and ends the search. The climb
    // stops at the document node, which is not an element. Each call costs time in proportion to
    // depth, so `forEachElement` keeps a `Scope` instead.
    for (pugi::xml_node node = element; node.type() == pugi::node_element; node = node.parent()) {
        if (const auto uri = declaredNamespace(node, prefix)) {
            return uri;
        }
    }
    return std::nullopt;
}

void forEachElement(pugi::xml_node root, const std::function<void(const ResolvedElement&)>& visit) {
    Scope scope;
    // Declarations above `root` are in scope too; outermost first, so inner ones win.
    std::vector<pugi::xml_node> ancestors;
    // Collected from the inside out, hence the reverse iteration below. These scopes are never
    // left; they go away with `scope`.
    for (pugi::xml_node node = root.parent(); node.type() == pugi::node_element; node = node.parent()) {
        ancestors.push_back(node);
    }
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        scope.enter(*it);
    }

    const auto firstElement = [](pugi::xml_node node) {
        while (node && node.type() != pugi::node_element) {
            node = node.next_sibling();
        }
        return node;
    };
    pugi::xml_node node = root;
    while (true) {
        // Entering before resolving lets an element use a prefix that it declares itself. The walk
        // continues from `node` after `visit` returns, so the callback must not remove it from the
        // tree.
        scope.enter(node);
        visit(resolve(scope, node));
        if (pugi::xml_node child = firstElement(node.first_child())) {
            node = child;
            continue;
        }
        // Leaves finished elements until one has a following sibling. In <a><b/><c/></a>, b is
        // left and c entered; then c is left, the walk climbs to a, and a is left as the root.
        while (true) {
            scope.leave();
            // Checked before looking for a sibling, so that elements after `root` are not visited.
            if (node == root) {
                return;
            }
            if (pugi::xml_node sibling = firstElement(node.next_sibling())) {
                node = sibling;
                break;
            }
            node = node.parent();
        }
    }
}

// Eight times the input plus 1 MiB: a document of 1000 bytes may spend 1056576 units.
TextBudget::TextBudget(std::size_t inputSize) : m_limit(8 * inputSize + (std::size_t{1} << 20)) {}

// Spending exactly the limit is allowed. The total is not rolled back on failure, so once a budget
// has run out, later calls that share it throw as well.
void TextBudget::spend(std::size_t units) {
    m_spent += units;
    if (m_spent > m_limit) {
        throw TextBudgetExceeded(fmt::format(
            "the cue texts exceed {0} bytes, the bound set by the size of the document", m_limit));
    }
}

std::string innerXml(pugi::xml_node element, TextBudget& budget) {
    std::string out;
    // The extra unit per step makes nodes that write nothing cost something too. Writing <b>hi</b>
    // costs 4 for the opening tag, 3 for the text and 5 for the closing tag, 12 in all.
    const auto spendSince = [&](std::size_t before) { budget.spend(1 + out.size() - before); };
    pugi::xml_node node = element.first_child();
    while (node) {
        const std::size_t before = out.size();
        const bool opened = writeOpening(out, node);
        spendSince(before);
        if (opened) {
            node = node.first_child();
            continue;
        }
        // Climbs past each parent whose last child is done and writes its closing tag. Reaching
        // `element` ends the walk before its own tag is written, which keeps the result to its
        // content.
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == element) {
                return validUtf8(std::move(out));
            }
            const std::size_t closingStart = out.size();
            out += "</";
            out += node.name();
            out += '>';
            spendSince(closingStart);
        }
        node = node.next_sibling();
    }
    // Reached only when `element` has no children, so the result is empty.
    return out;
}

std::string textContent(pugi::xml_node element, TextBudget& budget) {
    std::string out;
    pugi::xml_node node = element.first_child();
    while (node) {
        const std::size_t before = out.size();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            out += node.value();
        }
        // Charged for every node, including child elements and comments that add no text, so a
        // deep tree with little text still uses up the budget.
        budget.spend(1 + out.size() - before);
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        // Same climb as in `innerXml` but with nothing to write, so neighbouring pieces join
        // without a separator: Ti<b>t</b>le gives "Title".
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == element) {
                return validUtf8(std::move(out));
            }
        }
        node = node.next_sibling();
    }
    return out;
}

// The offset counts in the text the library parsed, so for UTF-16 or UTF-32 input it is not a byte
// position in the stream.
std::string describe(pugi::xml_node element) {
    return fmt::format("<{0}> at offset {1}", element.name(), element.offset_debug());
}

} // namespace subtitles::xml
