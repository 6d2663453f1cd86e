#pragma once
// Base of the workbook part parsers: runs expat over an XML text, whole or in pieces as it is inflated, and
// hands element starts, character data and element ends to the subclass. Names arrive as written, except that
// a prefix declared for the spreadsheet namespace (transitional or strict; some generators write every element
// so, "x:row") is taken off; an element of another prefix keeps it and so meets no name a parser looks for.
// Entity and character references arrive decoded. Malformed XML stops the parse and is reported (errorText());
// the caller fails the read rather than keep a short sheet.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct XML_ParserStruct;

namespace zuva {

class XLSXEventParser {
public:
    XLSXEventParser();
    virtual ~XLSXEventParser();
    XLSXEventParser(const XLSXEventParser&) = delete;
    XLSXEventParser& operator=(const XLSXEventParser&) = delete;

    // The whole text; false when it is not well-formed.
    bool parse(std::string_view xml);

    // The same in pieces: begin once (with a guess of the text's size, 0 when unknown), feed every piece in
    // order, then finish. Each returns false once the text has proven not well-formed; nothing more is
    // parsed after that.
    void begin(std::size_t expectedBytes);
    bool feed(std::string_view piece);
    bool finish();
    // "line 5: not well-formed (invalid token)" after a failure; empty otherwise.
    const std::string& errorText() const { return errorText_; }

protected:
    // Called once before the first event with the expected size of the text (0 when unknown).
    virtual void willParse(std::size_t) {}
    // `attributes` is expat's list: name, value, name, value, ..., nullptr.
    virtual void startElement(std::string_view name, const char** attributes) = 0;
    virtual void characters(std::string_view text) = 0;
    virtual void endElement(std::string_view name) = 0;

    static const char* attribute(const char** attributes, std::string_view name);
    // A string's text as the format means it: "_x000D_" is a carriage return, "_x005F_" an underscore (each
    // "_xHHHH_" one UTF-16 code unit; a pair of them a character beyond U+FFFF). Other text stays as it is.
    static void decodeEscapedCharacters(std::string& text);

private:
    bool parsePiece(std::string_view piece, bool last);
    void notePrefixes(const char** attributes);
    // Called at every element's start and end: the common case, no prefix declared, takes one test.
    std::string_view elementName(const char* name) const {
        return spreadsheetPrefixes_.empty() ? std::string_view(name) : withoutSpreadsheetPrefix(name);
    }
    std::string_view withoutSpreadsheetPrefix(std::string_view name) const;

    struct ParserFree {
        void operator()(XML_ParserStruct* parser) const;
    };
    std::unique_ptr<XML_ParserStruct, ParserFree> parser_;
    std::string errorText_;
    std::vector<std::string> spreadsheetPrefixes_;  // declared anywhere in the text so far
};

}  // namespace zuva
