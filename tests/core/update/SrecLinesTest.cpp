#include "update/Srec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace mw;

namespace {

// The merge cuts the firmware into lines inside its read buffer: a record's
// line end is looked for where its byte count puts it, any other line's is
// searched for, and a line whose end is not in the buffer yet waits for the
// next read (a CR LF can be split between two reads).
TEST(SrecLines, LineAtFindsEachLineEndOnceItIsInTheBuffer)
{
    struct Expected {
        size_t end;
        size_t next;
        bool crlf;
        bool foreseen;
    };
    const struct {
        const char *name;
        std::string data;
        size_t pos;
        bool atEnd;
        bool search;
        std::optional<Expected> expected;
    } cases[] = {
        { "record with CR LF", "S1030000FC\r\nX", 0, false, false, Expected { 10, 12, true, true } },
        { "record with LF", "S1030000FC\nX", 0, false, false, Expected { 10, 11, false, true } },
        { "record after another line", "X\nS1030000FC\r\n", 2, false, false, Expected { 12, 14, true, true } },
        { "CR read, LF not yet", "S1030000FC\r", 0, false, false, std::nullopt },
        { "CR at the end of the file", "S1030000FC\r", 0, true, false, Expected { 10, 11, false, false } },
        { "no line end yet", "S1030000FC", 0, false, false, std::nullopt },
        { "no line end at the end of the file", "S1030000FC", 0, true, false, Expected { 10, 10, false, false } },
        { "nothing left at the end of the file", "X\n", 2, true, false, std::nullopt },
        { "other line", "X1234\r\nS1", 0, false, false, Expected { 5, 7, true, false } },
        { "empty line", "\r\nS1", 0, false, false, Expected { 0, 2, true, false } },
        { "byte count short of the line end", "S1020000FC\r\n", 0, false, false, Expected { 10, 12, true, false } },
        { "byte count not hexadecimal", "S1G30000FC\r\n", 0, false, false, Expected { 10, 12, true, false } },
        // The count reaches the next line's end: foreseen there, and found
        // where it is when the caller asks again with a search.
        { "byte count past the line end", "S1050000\nX1234\n", 0, false, false, Expected { 14, 15, false, true } },
        { "the same searched", "S1050000\nX1234\n", 0, false, true, Expected { 8, 9, false, false } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<srec::BufferLine> line
            = srec::lineAt(c.data.data(), c.pos, c.data.size(), c.atEnd, c.search);
        ASSERT_EQ(line.has_value(), c.expected.has_value());
        if (!line)
            continue;
        EXPECT_EQ(line->end, c.expected->end);
        EXPECT_EQ(line->next, c.expected->next);
        EXPECT_EQ(line->crlf, c.expected->crlf);
        EXPECT_EQ(line->foreseen, c.expected->foreseen);
    }
}

} // namespace
