#pragma once

#include "Phrase.h"

#include <QString>
#include <QStringView>

namespace mw {

// Walks the characters of a DBC file: blanks, line ends and "//" comment
// lines, names, numbers and quoted texts, each read where the grammar expects
// it. Keeps the line and column for errors: every `expect...` that does not
// find what it wants throws AppError naming the file, the line and column,
// what was expected and what was found.
class DbcScanner {
public:
    DbcScanner(const QString &text, const QString &fileName);

    // A position to come back to.
    struct Mark {
        qsizetype pos = 0;
        qsizetype lineStart = 0;
        int line = 1;
    };
    Mark mark() const { return { m_pos, m_lineStart, m_line }; }
    void reset(const Mark &mark);

    int line() const { return m_line; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    // Takes `c` where the scanner stands, without skipping blanks first.
    bool acceptHere(QChar c);

    // Blanks inside one line.
    void skipBlanks();
    // Blanks and line ends.
    void skipSpace();
    // Blanks, line ends and "//" comment lines.
    void skipSpaceAndComments();
    // Whether only blanks are left on the line.
    bool atLineEnd();
    // Up to the end of the line (its line end stays).
    void skipLine();
    // The name that starts where the scanner stands, without moving.
    QStringView nameHere() const;
    // Past the name that starts where the scanner stands.
    void skipName() { m_pos += nameHere().size(); }

    [[noreturn]] void fail(const Phrase &expected) const;
    // Fails as if the scanner stood at `at`.
    [[noreturn]] void failAt(const Mark &at, const Phrase &expected);

    // A name after blanks; empty where none starts.
    QString readIdent();
    QString expectIdent(const Phrase &what);
    // `c` after blanks.
    bool acceptChar(QChar c);
    void expectChar(QChar c);
    // A decimal number with optional sign, fraction and exponent. One beyond
    // the range of a double reads as the largest double of its sign (or 0),
    // as other readers take it.
    double expectNumber(const Phrase &what);
    // An unsigned decimal integer up to `maximum`.
    quint64 expectUnsigned(const Phrase &what, quint64 maximum);
    // A quoted text after blanks and line ends; \" and \\ are escapes, line
    // breaks are kept.
    QString expectString(const Phrase &what);

    // Up to and including the ";" that ends a statement, stepping over texts;
    // returns the statement's text before it, trimmed. A line that starts
    // with another statement's keyword ends the search: the ";" is missing,
    // and the rest of the file must not vanish into it.
    QString skipStatement();
    // After a statement that could not be read: on to the next line that
    // starts with a keyword, or to the end.
    void skipToNextStatement();
    // NS_'s list after its ":": the lines holding one name each, indented or
    // not, and blank or comment lines among them.
    void skipNamespaceLines();

private:
    static bool isDigit(QChar c);
    // Blanks inside a line: spaces, tabs and the CR of a CR LF line end.
    static bool isBlank(QChar c);
    void advance();
    void newLine();
    bool atComment() const;
    // Where the blanks that start at `p` end, inside the line.
    qsizetype afterBlanks(qsizetype p) const;

    const QString &m_text;
    const QString m_file;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
};

} // namespace mw
