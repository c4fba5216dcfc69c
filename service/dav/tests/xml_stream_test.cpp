// The reader of replies as they arrive: what it hands on, however the reply
// was cut into blocks, and what it refuses.

#include "service/dav/xml_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace service {
namespace {

// Events as text: "{ns}local(" for a start, ")" for an end, "[text]" for
// the text between (its pieces joined).
class Trace final : public XmlStream::Handler {
public:
    void StartElement(std::string_view nspace, std::string_view local) override {
        // Text gathered so far belongs before this tag, so it is written out first; otherwise it
        // would appear inside the new element.
        Flush();
        events += "{" + std::string(nspace) + "}" + std::string(local) + "(";
        ++depth;
    }
    void EndElement() override {
        Flush();
        events += ")";
        // Compares the depth before lowering it, so an end without an open start fails the test at
        // the event itself.
        EXPECT_GT(depth--, 0);
    }
    // Only gathers. Where the text is split depends on how the blocks were cut, and writing each
    // piece at once would make equal documents give different traces.
    void Text(std::string_view piece) override { text += piece; }

    std::string Events() {
        // Text after the last tag event has nothing behind it to flush it, as when the stream
        // fails in the middle of an element.
        Flush();
        return events;
    }

private:
    void Flush() {
        // Without this check, two tags side by side would leave an empty "[]" between them.
        if (!text.empty()) {
            events += "[" + text + "]";
            text.clear();
        }
    }
    std::string events;
    std::string text;
    int depth = 0;
};

struct Outcome {
    std::string events;
    std::string error; // empty when the document was read whole
};

// Feeds the document in blocks of the given sizes (the rest in one block).
Outcome Read(const std::string& document, const std::vector<std::size_t>& cuts,
             std::size_t maxDepth = 32) {
    Trace trace;
    XmlStream stream(trace, maxDepth);
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        // Clips a cut to what is left, so sizes adding up to more than the document are harmless.
        // For 5 bytes and cuts of 3 and 4, the blocks are 3, 2 and a last one of 0.
        const std::size_t n = std::min(cut, document.size() - at);
        stream.Feed(document.data() + at, n);
        at += n;
    }
    // When the cuts already cover the document this feeds zero bytes, which the stream has to
    // accept without changing its result.
    stream.Feed(document.data() + at, document.size() - at);
    // Must come after the last block: only here can the stream know that a root was never closed
    // or that a character was left incomplete.
    stream.Finish();
    // Feeding goes on after a failure, so the stream has to keep its error through later blocks
    // and Finish. Error is asked for only when the stream has failed.
    return {trace.Events(), stream.Failed() ? stream.Error() : ""};
}

// The same outcome whole, cut in two at every place, and byte by byte.
void ExpectEveryCut(const std::string& document, const Outcome& expected) {
    const Outcome whole = Read(document, {});
    EXPECT_EQ(whole.error, expected.error);
    // For a refused document only the error is compared; the events handed on before the refusal
    // are left out.
    if (expected.error.empty()) {
        EXPECT_EQ(whole.events, expected.events);
    }
    // Starts at 1 because a cut at 0 would only repeat the whole read. A document of n bytes gives
    // n - 1 cuts, so an empty one or one of a single byte gives none.
    for (std::size_t cut = 1; cut < document.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const Outcome two = Read(document, {cut});
        EXPECT_EQ(two.error, expected.error);
        if (expected.error.empty()) {
            EXPECT_EQ(two.events, expected.events);
        }
    }
    // The parentheses matter: they make one block of size 1 for each byte, whereas braces would
    // make a list of just two sizes.
    const Outcome bytes = Read(document, std::vector<std::size_t>(document.size(), 1));
    EXPECT_EQ(bytes.error, expected.error);
    if (expected.error.empty()) {
        EXPECT_EQ(bytes.events, expected.events);
    }
}

// "名前の長い要素": a name of 21 bytes, none of them ASCII.
const std::string kLongName =
    "\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAE\xE9\x95\xB7\xE3\x81\x84\xE8\xA6\x81\xE7\xB4\xA0";

TEST(XmlStream, ReadsRepliesAsServersWriteThem) {
    // The expected events carry the namespace name, never the prefix, so D:href and
    // lp1:getcontentlength both appear under DAV:. An unknown prefix gives an empty namespace and
    // keeps the local part, as x:c becomes {}c, but a name that breaks the colon rules, such as
    // c:d:e, is kept whole. An empty element yields both a start and an end.
    const struct {
        const char* name;
        std::string document;
        std::string events;
    } cases[] = {
        {"prefixes declared on each response",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<D:multistatus xmlns:D=\"DAV:\" xmlns:ns1=\"QIMB:\">\n"
         "<D:response xmlns:lp1=\"DAV:\" xmlns:g0=\"QIMB:\">\n"
         "<D:href>/dav/a/b.txt</D:href>\n"
         "<lp1:getcontentlength>7</lp1:getcontentlength><g0:template/>\n"
         "</D:response>\n</D:multistatus>\n",
         "{DAV:}multistatus([\n]{DAV:}response([\n]{DAV:}href([/dav/a/b.txt])[\n]"
         "{DAV:}getcontentlength([7]){QIMB:}template()[\n])[\n])"},
        {"a default namespace, undeclared again, and an unknown prefix",
         "<multistatus xmlns=\"DAV:\"><a xmlns=''><b/></a><x:c/></multistatus>",
         "{DAV:}multistatus({}a({}b()){}c())"},
        {"a prefix bound again inside, and out of scope after",
         "<p:a xmlns:p=\"one\"><p:b xmlns:p=\"two\"/><p:c/></p:a>", "{one}a({two}b(){one}c())"},
        {"references, CDATA, comments and instructions",
         "\xEF\xBB\xBF<a>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#x3042;<![CDATA[<&]]>"
         "<!-- a > b --><?note x?>\xE3\x81\x82</a><!-- after -->\n",
         "{}a([<&>\"'AB\xE3\x81\x82<&\xE3\x81\x82])"},
        {"attributes of both quotes, with '>' and references inside",
         "<a x='1>2' y = \"&quot;'\" z=\"&#x41;\"\n/>", "{}a()"},
        {"a namespace name given by references", "<D:a xmlns:D=\"D&#x41;V:\"/>", "{DAV:}a()"},
        {"what breaks only the namespace rules",
         "<a xmlns:p='' xmlns:xmlns='u' xmlns:='v'><p:b/><c:d:e xmlns:c='w'/><f:/></a>",
         "{}a({}b(){}c:d:e(){}f:())"},
        {"another ASCII encoding declared", "<?xml version='1.0' encoding='ISO-8859-1'?><m/>",
         "{}m()"},
        {"names and texts longer than sixteen bytes",
         "<p:Long-Name.With_Each9Kind xmlns:p=\"u\"><" + kLongName +
             ">a text longer than sixteen bytes &amp; more past it</" + kLongName +
             "></p:Long-Name.With_Each9Kind>",
         "{u}Long-Name.With_Each9Kind({}" + kLongName +
             "([a text longer than sixteen bytes & more past it]))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty error says the document must be read to its end, which also makes
        // ExpectEveryCut compare the events.
        ExpectEveryCut(c.document, {c.events, ""});
    }
}

TEST(XmlStream, RefusesWhatNoReplyHolds) {
    const std::string notWellFormed = "the reply is no well-formed XML";
    // Document types, entities and foreign encodings have messages of their own, and the rest
    // share one. The two documents holding zero bytes are built with an explicit length, 10 and
    // 11, because a plain literal would end at its first zero.
    const struct {
        const char* name;
        std::string document;
        std::string error;
    } cases[] = {
        {"a document type", "<!DOCTYPE m [<!ENTITY e \"x\">]><m>&e;</m>",
         "a document type in the reply"},
        {"an entity never declared", "<m>&e;</m>", "an entity in the reply"},
        {"UTF-16 declared", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><m/>",
         "the reply is in an encoding other than UTF-8"},
        {"ISO-8859-1 beyond ASCII", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m>\xE9</m>",
         notWellFormed},
        {"UTF-16", std::string("\xFF\xFE<\0m\0/\0>\0", 10), notWellFormed},
        {"an end tag of another element", "<a><b></a></b>", notWellFormed},
        {"an end tag continuing the name", "<a></ab>", notWellFormed},
        {"a root never closed", "<a><b/>", notWellFormed},
        {"an end past the root", "<a/></a>", notWellFormed},
        {"two roots", "<a/><b/>", notWellFormed},
        {"text outside the root", "<a/>x", notWellFormed},
        {"CDATA outside the root", "<![CDATA[x]]><a/>", notWellFormed},
        {"nothing", "", notWellFormed},
        {"only a declaration", "<?xml version=\"1.0\"?>", notWellFormed},
        {"a declaration after the start", "\n<?xml version=\"1.0\"?><a/>", notWellFormed},
        {"an overlong encoding", "<a>\xC0\xAF</a>", notWellFormed},
        {"a lone continuation byte", "<a>\x80</a>", notWellFormed},
        {"a surrogate", "<a>\xED\xA0\x80</a>", notWellFormed},
        {"a sequence cut by the end", "<a/>\xE3\x81", notWellFormed},
        {"a control character", "<a>\x01</a>", notWellFormed},
        {"a zero byte", std::string("<a>/x\0y</a>", 11), notWellFormed},
        {"a reference to a zero", "<a>&#0;</a>", notWellFormed},
        {"a reference past Unicode", "<a>&#x110000;</a>", notWellFormed},
        {"a reference never ended", "<a>&amp</a>", notWellFormed},
        {"'--' inside a comment", "<a><!-- a -- b --></a>", notWellFormed},
        {"an attribute without quotes", "<a x=1/>", notWellFormed},
        {"attributes without a space", "<a x='1'y='2'/>", notWellFormed},
        {"'<' in an attribute", "<a x='<'/>", notWellFormed},
        {"a tag without a name", "< a/>", notWellFormed},
        {"a long name with a character no name holds", "<abcdefghijklmnopq!r/>", notWellFormed},
        {"a declaration not of XML", "<!ELEMENT a ANY><a/>", notWellFormed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The events are left empty because ExpectEveryCut does not look at them when an error is
        // expected.
        ExpectEveryCut(c.document, {"", c.error});
    }
}

// Each bound holds at its limit and refuses one past it.
TEST(XmlStream, NestingAndNamespacesPastTheirBoundsFail) {
    // Builds five elements, one inside the other, so the deepest nesting is 5: a bound of 5 takes
    // it and a bound of 4 refuses it.
    std::string document;
    for (int i = 0; i < 5; ++i) {
        document += "<a>";
    }
    for (int i = 0; i < 5; ++i) {
        document += "</a>";
    }
    EXPECT_EQ(Read(document, {}, 5).error, "");
    EXPECT_EQ(Read(document, {}, 4).error, "the reply is nested too deep");

    // The inner element adds one declaration while those of the root are still in scope, so the
    // total is count + 1. That is why kMaxNamespaces - 1 just fits and kMaxNamespaces is one too
    // many.
    const auto declaring = [](std::size_t count) {
        std::string root = "<a";
        for (std::size_t i = 0; i < count; ++i) {
            // Each prefix is new but all name the same namespace, so the bound is on declarations
            // and not on distinct names.
            root += " xmlns:p" + std::to_string(i) + "='u'";
        }
        return root + "><b xmlns='v'/></a>";
    };
    EXPECT_EQ(Read(declaring(XmlStream::kMaxNamespaces - 1), {}).error, "");
    EXPECT_EQ(Read(declaring(XmlStream::kMaxNamespaces), {}).error,
              "the reply declares more namespaces than any reply needs");
}

// A tag that never ends, arriving a byte at a time: each byte is scanned
// once (a new scan of the tag for each byte would not end in any time), and
// the tag is refused at its bound.
TEST(XmlStream, ATagCutIntoBytesIsScannedOnceAndBounded) {
    Trace trace;
    XmlStream stream(trace, 32);
    // The element m is complete, while the tag of a stops inside a quoted value that is never
    // closed.
    const std::string start = "<m><a x=\"";
    stream.Feed(start.data(), start.size());
    // Inside quotes this character does not end a tag, so every byte fed below only makes the open
    // tag longer.
    const char quoted = '>';
    std::size_t fed = 0;
    // The second condition ends the loop even if the stream never refuses, so a lost bound shows
    // as a failed assertion and not as a hang. The opening bytes of the tag already count, so the
    // refusal has to come within these rounds.
    while (!stream.Failed() && fed <= XmlStream::kMaxMarkupBytes) {
        stream.Feed(&quoted, 1);
        ++fed;
    }
    // Stops the test here, since the error text below has a meaning only after a failure.
    ASSERT_TRUE(stream.Failed());
    EXPECT_STREQ(stream.Error(), "a tag in the reply is longer than any reply needs");
    // Only m was handed on: the start of a is not reported before its tag is complete, and m never
    // got its end.
    EXPECT_EQ(trace.Events(), "{}m(");
}

} // namespace
} // namespace service
