// The reader of old binders' HTML files: records, coded errors, bounds.

#include "folvane/import/markup_reader.h"
#include "folvane/import/old_binder_schemas.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace folvane {
namespace {

// Messages are code page 932; the expectations are written in UTF-8.
std::string sjisText(const std::string& utf8) {
    return platform::utf8ToCp932(utf8);
}

// Keeps what one run of the reader leaves behind, because the reader itself is gone when parse()
// returns. failed holds Parse's result as it came, so true means an error and message then has its
// text in code page 932.
struct Parsed {
    bool failed;
    std::string message;
    MarkupOutput out;
};

// Runs one page through a fresh reader: UTF-8 to code page 932, load, then parse against the
// schema. The default bounds, 300 records and 1048576 units, are far above what the pages here
// need, so a test meets a full buffer when it passes smaller bounds itself.
Parsed parse(std::string_view text, MarkupSchema schema = OldPageSchema(),
             std::size_t records = 300, std::size_t units = 1 << 20) {
    MarkupReader reader;
    reader.LoadText(platform::utf8ToCp932(text));
    // The bounds are fixed when the output is built, so they have to be in place before Parse
    // fills it.
    Parsed result{false, {}, MarkupOutput(records, units)};
    result.failed = reader.Parse(schema, result.out);
    result.message = reader.message();
    return result;
}

std::u16string value(const MarkupRecord& record, std::size_t slot) {
    return record.values[slot].value_or(u"<none>");
}

TEST(MarkupReaderTest, FlattensKeptElementsInDocumentOrder) {
    // Written as the old program wrote its pages: CR LF line ends.
    const Parsed parsed =
        parse("<html xmlns:v=\"urn:schemas-microsoft-com:vml\">\r\n"
              "<head><style>v\\:* {behavior:url(#default#VML);}</style></head>\r\n"
              "<body style=\"width:720px;height:540px\">\r\n"
              "<div id=fvl_main style=\"\">\r\n"
              "  <div id=\"fvl_txt\" style=\"left:10\">\r\n"
              "    <nobr>一行目<br>二行目<br >\r\n</nobr>\r\n"
              "  </div>\r\n"
              "  <div id=\"fvl_img\" style=\"left:0\"><a href=\"x.html\">"
              "<img src=\"p.png\" width=4 height=2/></a></div>\r\n"
              "</div>\r\n</body>\r\n</html>\r\n");
    ASSERT_FALSE(parsed.failed) << parsed.message;
    const auto& records = parsed.out.records;
    // The html, head, style and br elements leave no record, so the page gives seven. The check
    // has to stop the test, as the loop below indexes ids by the number of records.
    ASSERT_EQ(records.size(), 7u);
    // The same tag name can give different ids by depth: the div in the body is OLD_PAGE_MAIN, a
    // div inside that one OLD_PAGE_OBJECT.
    const int32_t ids[] = {OLD_PAGE_BODY,   OLD_PAGE_MAIN, OLD_PAGE_OBJECT, OLD_PAGE_TEXT,
                           OLD_PAGE_OBJECT, OLD_PAGE_LINK, OLD_PAGE_IMAGE};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].id, ids[i]) << i;
    }
    EXPECT_EQ(value(records[0], kOldStyle), u"width:720px;height:540px");
    EXPECT_EQ(value(records[1], kOldId), u"fvl_main");
    EXPECT_EQ(value(records[1], kOldStyle), u"");
    EXPECT_EQ(value(records[2], kOldId), u"fvl_txt");
    // "<br>" is a line feed; the blanks of the source (its carriage return)
    // stay, since text content keeps its leading blanks.
    EXPECT_EQ(records[3].content.value_or(u""), u"一行目\n二行目\n\r");
    EXPECT_EQ(value(records[5], kOldHref), u"x.html");
    EXPECT_EQ(value(records[6], kOldSrc), u"p.png");
    // Slots 1 and 2 are the width and height. Both were written without quotes, and in
    // "height=2/>" the slash belongs to the end of the tag, not to the value.
    EXPECT_EQ(value(records[6], 1), u"4");
    EXPECT_EQ(value(records[6], 2), u"2");
    // An element without text has no content, an attribute not given no value.
    EXPECT_FALSE(records[2].content.has_value());
    EXPECT_FALSE(records[2].values[2].has_value());
}

// One broken page and the complete message it must give: line number, description, path of the
// element with the attribute after a colon where one is at fault, and the code.
struct ErrorCase {
    const char* name;
    const char* text;
    const char* message; // UTF-8
};

TEST(MarkupReaderTest, RefusesWhatTheSchemaDoesNotDescribeWithCodedMessages) {
    // The line number is one more than the carriage returns read so far.
    // "<html>\r\n<body></body>\r\n" has two before its end and reports line3; the form element
    // comes after three and reports line4.
    const ErrorCase cases[] = {
        {"unknown well-formed element", "<html><body><p>x</p></body></html>",
         "line1:未定義タグ /html/body/p(code 201)"},
        {"cut inside the content", "<html><body style=\"a\">text",
         "line1:タグの組み合わせエラー /html/body(code 212)"},
        {"cut after a child", "<html>\r\n<body></body>\r\n",
         "line3:文法エラーか、ファイルが途中で切れた(code 2001)"},
        {"tab in a quoted value", "<html><body style=\"left:1;\ttop:2\"></body></html>",
         "line1:タグパラメータ取り出しエラー /html/body:style(code 206)"},
        {"quote never closed", "<html><body style=\"left:1",
         "line1:タグパラメータ取り出しエラー /html/body:style(code 206)"},
        {"text before the first element", "html", "line1:タグの文法エラー(code 200)"},
        {"attribute not in the schema", "<html><body id=\"x\"></body></html>",
         "line1:未定義タグパラメータ /html/body:id(code 205)"},
        {"attribute without a value", "<html><body style ></body></html>",
         "line1:タグパラメータの文法エラー style(code 204)"},
        // The name is shown even when it is empty.
        {"cut inside a start tag", "<html><body", "line1:タグパラメータの文法エラー (code 204)"},
        {"control character in a name", "<html><body st,yle=1></body></html>",
         "line1:タグパラメータの文法エラー st,(code 203)"},
        {"text before a child", "<html>words<body></body></html>",
         "line1:タグとデータの組み合わせエラー /html(code 209)"},
        {"text after a child", "<html><body></body>words</html>",
         "line1:タグとデータの組み合わせエラー /html(code 210)"},
        {"line numbers follow carriage returns", "<html>\r\n\r\n<body>\r\n<form></form>",
         "line4:未定義タグ /html/body/form(code 201)"},
        {"closing tag of another element", "<html><body></html>",
         "line1:未定義タグ /html/body/(code 201)"},
    };
    // The checks do not stop the loop, so one wrong message leaves the other cases to run, and the
    // name tells which one failed.
    for (const ErrorCase& c : cases) {
        const Parsed parsed = parse(c.text);
        EXPECT_TRUE(parsed.failed) << c.name;
        EXPECT_EQ(parsed.message, sjisText(c.message)) << c.name;
    }
}

TEST(MarkupReaderTest, FullBuffersGiveTheirOwnCodes) {
    // Units stored, terminators included: "abc" 4, "fvl_main" 9, "fvl_txt" 8,
    // "xyz" 4; 25 in all.
    const char* page = "<html><body style=\"abc\"><div id=fvl_main>"
                       "<div id=fvl_txt><nobr>xyz</nobr></div></div></body></html>";
    // The two bounds given to the output, and the message expected when one of them runs out.
    struct LimitCase {
        const char* name;
        std::size_t records;
        std::size_t units;
        const char* message;
    };
    // With 2 records the body and fvl_main fill the buffer and the inner div finds no room. With 2
    // units "abc" itself does not fit, with 3 its terminator does not. The three attribute values
    // take 4 + 9 + 8 = 21 units, so 23 leave 2 for "xyz", too few for its characters, and 24 leave
    // 3, too few for its terminator.
    const LimitCase cases[] = {
        {"records", 2, 1000, "line1:データバッファあふれ /html/body/div/div(code 202)"},
        {"a value", 10, 2, "line1:データバッファあふれ /html/body:style(code 207)"},
        {"a value's terminator", 10, 3, "line1:データバッファあふれ /html/body:style(code 208)"},
        {"a content", 10, 23, "line1:データバッファあふれ /html/body/div/div/nobr(code 211)"},
        {"a content's terminator", 10, 24,
         "line1:データバッファあふれ /html/body/div/div/nobr(code 208)"},
    };
    for (const LimitCase& c : cases) {
        const Parsed parsed = parse(page, OldPageSchema(), c.records, c.units);
        EXPECT_TRUE(parsed.failed) << c.name;
        EXPECT_EQ(parsed.message, sjisText(c.message)) << c.name;
    }
    // The exact need must still pass: four records (body, two divs, nobr) and 25 units. A bound
    // checked one too early would show here.
    const Parsed fits = parse(page, OldPageSchema(), 4, 25);
    EXPECT_FALSE(fits.failed) << fits.message;
    EXPECT_EQ(fits.out.textUsed, 25u);
}

// Nesting far deeper than a call stack would bear if the reader recursed once for each open tag.
// It has to end at an element the schema does not describe, with the usual code 201.
TEST(MarkupReaderTest, DeepOrLongInputEndsInACodedErrorWithoutExhaustingTheStack) {
    std::string deep = "<html><body><div id=fvl_main><div id=fvl_txt>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<nobr>";
    }
    Parsed parsed = parse(deep);
    EXPECT_TRUE(parsed.failed);
    // Looks for the code alone, so the path and line in the message are left open.
    EXPECT_NE(parsed.message.find("(code 201)"), std::string::npos) << parsed.message;

    // A hostile path is cut and then unknown; the message stays within its
    // 259 bytes.
    const std::string longName = "<html><" + std::string(5000, 'x') + ">";
    parsed = parse(longName);
    EXPECT_TRUE(parsed.failed);
    EXPECT_LE(parsed.message.size(), MarkupReader::kMaxMessageBytes);
}

TEST(MarkupReaderTest, ProcessingInstructionsCloseWithAQuestionMark) {
    // The question mark is part of the element's name in the path, "/?xml". The html entry gives
    // no record, which is why one record is expected from two elements.
    static constexpr MarkupTag kSchema[] = {
        {true, true, false, 9, u"/?xml", {u"version"}},
        {false, true, true, 0, u"/html"},
    };
    const Parsed parsed = parse("<?xml version=1.0?>\r\n<html></html>", kSchema);
    ASSERT_FALSE(parsed.failed) << parsed.message;
    ASSERT_EQ(parsed.out.records.size(), 1u);
    // The unquoted value ends before the closing "?>", so the question mark is not taken into it.
    EXPECT_EQ(value(parsed.out.records[0], 0), u"1.0");
}

// LoadFile returns true on failure, as Parse does. One reader serves the whole test, so the good
// page at the end also shows that earlier failures do not stick to it.
TEST(MarkupReaderTest, LoadFileReportsWhatItCannotRead) {
    platform::test_support::TempDir dir{"fvmarkup"};
    MarkupReader reader;
    // A pipe would wait for a writer, a device never end.
    const std::string pipe = dir.path() + "/pipe.html";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Four kinds of path that are no regular file to read, with one message for them. The literal
    // is wrapped in std::string because a braced list in a range loop needs a single element type.
    for (const std::string& path :
         {dir.path() + "/missing.html", dir.path(), pipe, std::string("/dev/zero")}) {
        EXPECT_TRUE(reader.LoadFile(path)) << path;
        EXPECT_EQ(reader.message(), sjisText("ファイルが開けない(code 600)")) << path;
    }

    const std::string huge = dir.path() + "/huge.html";
    std::ofstream(huge).put('<');
    // Stretches the file to one byte past the limit without writing that much data. The stream
    // above is a temporary, closed at the end of its statement, so its byte is in the file before
    // the size is set.
    std::filesystem::resize_file(huge, MarkupReader::kMaxFileBytes + 1);
    EXPECT_TRUE(reader.LoadFile(huge));
    EXPECT_EQ(reader.message(), sjisText("読み込み中にメモリ確保失敗(code 101)"));

    // Code page 932 on disk; line feeds dropped, carriage returns kept.
    const std::string page = dir.path() + "/page.html";
    std::ofstream(page, std::ios::binary)
        << platform::utf8ToCp932("<html>\r\n<body>\n<div id=fvl_main><div id=fvl_txt>"
                                 "<nobr>日本\n語</nobr></div></div></body></html>\r\n");
    ASSERT_FALSE(reader.LoadFile(page));
    MarkupOutput out{300, 1000};
    ASSERT_FALSE(reader.Parse(OldPageSchema(), out)) << reader.message();
    // The body, fvl_main, fvl_txt and nobr elements.
    ASSERT_EQ(out.records.size(), 4u);
    // The line feed between the second and third character came from the file and is gone, so a
    // line broken in the source does not break the text.
    EXPECT_EQ(out.records[3].content.value_or(u""), u"日本語");
}

// One style string with the result ParseStyle must return, true for failure, and the values it
// must leave in the two keys even then.
struct StyleCase {
    const char* name;
    std::u16string_view style;
    // Applies to the key top; left is required in each case.
    bool topOptional;
    bool fails;
    std::u16string_view left;
    std::u16string_view top;
};

TEST(ParseStyleTest, SplitsKeysAndChecksTheRequiredOnes) {
    // Keys are compared as they stand: in "left:1; top:2" the second one is " top", which matches
    // nothing, so top stays empty and the parse fails unless top is optional. A repeated key fails
    // and keeps its first value, 1 and not 3. "top:" counts as given though its value is empty,
    // and a value starts after the first colon, so "left:a:b" gives "a:b".
    const StyleCase cases[] = {
        {"both keys", u"left:1;top:2", false, false, u"1", u"2"},
        {"unknown keys ignored", u"position:absolute;left:1px;top:2px;", false, false, u"1px",
         u"2px"},
        {"a blank makes the key unknown", u"left:1; top:2", false, true, u"1", u""},
        {"an optional key may be missing", u"left:1; top:2", true, false, u"1", u""},
        {"a key given twice", u"left:1;top:2;left:3", false, true, u"1", u"2"},
        {"values keep colons", u"left:a:b;top:", false, false, u"a:b", u""},
        {"empty style", u"", false, true, u"", u""},
    };
    for (const StyleCase& c : cases) {
        // Built anew for each case, since ParseStyle writes into the keys and a value from the
        // case before would hide a missing one.
        StyleKey keys[] = {StyleKey(u"left"), StyleKey(u"top", c.topOptional)};
        EXPECT_EQ(ParseStyle(c.style, keys), c.fails) << c.name;
        EXPECT_EQ(keys[0].value, c.left) << c.name;
        EXPECT_EQ(keys[1].value, c.top) << c.name;
    }
}

} // namespace
} // namespace folvane
