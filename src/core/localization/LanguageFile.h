#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace mw {

// The rules of the plain-text language files, kept free of file access so that
// each rule can be checked on a string.

// Larger files are refused: no real language file comes near this.
constexpr qint64 MaxLanguageFileBytes = 16ll * 1024 * 1024;

// The pilcrow that keeps a text's outer blanks.
constexpr char16_t LanguagePilcrow = u'\u00B6';

struct LanguageLine {
    int number = 0;
    QString text;
};

// A keyed line ("TXT map.title =Register Map") carries a text of the
// program's own features beyond the numbered entries. A reader that knows
// only numbered lines skips it as free text, so files stay readable both ways.
struct KeyedLanguageLine {
    QString key;
    QString text;
};

// One line of a language file: the entry it sets and the text, or nullopt when
// the line is free text or malformed. Numbers must lie in 0..tableSize-1.
std::optional<LanguageLine> parseLanguageLine(QStringView line, int tableSize);

// A key: a letter, then letters, digits, "." and "_".
bool isLanguageKey(QStringView key);

// One keyed line: its key and text, or nullopt when the line is no keyed line
// or malformed. The text follows the rules of numbered lines (trimmed, "/#/"
// starts a remark, pilcrows keep outer blanks); the key is everything between
// "TXT" and the first "=", trimmed. Unknown keys are the caller's business.
std::optional<KeyedLanguageLine> parseKeyedLanguageLine(QStringView line);

// A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE (the mark is
// dropped); a file without one is Windows-1252. Throws AppError naming
// `path` when the bytes do not decode in the encoding the mark announces.
QString decodeLanguageFile(QByteArrayView bytes, const QString &path);

// Windows-1252, with the five unassigned bytes passed through as the control
// characters of the same value, as Windows itself does.
QString decodeWindows1252(QByteArrayView bytes);

// Calls `visit` for each line, in order. Lines end in CR LF, LF or CR; a final
// line break does not start an extra line. Nothing is collected, so a file of
// millions of empty lines costs no memory.
void forEachLanguageLine(QStringView text, const std::function<void(QStringView)> &visit);

// The same lines as a list.
QList<QStringView> splitLanguageLines(QStringView text);

// The canonical line for an entry ("STR17 =Update Device"); a text with outer
// blanks or control characters goes between two pilcrows. nullopt when the
// text cannot be read back unchanged (it holds "/#/", a pilcrow or a line break).
std::optional<QString> canonicalLanguageLine(int number, const QString &text);

// The canonical keyed line ("TXT map.title =Register Map"), or nullopt when
// the key is not a key or the text cannot be read back unchanged.
std::optional<QString> canonicalKeyedLanguageLine(const QString &key, const QString &text);

// A language file as the program writes it: UTF-8 with a byte-order mark,
// CR LF line ends, the heading line, the canonical line of each numbered entry
// in the given order, then those of the keyed entries. Throws AppError naming
// the entry whose text cannot be written (see canonicalLanguageLine), or the
// heading when it would not read back as free text.
QByteArray writeLanguageFile(
    const QString &heading, const QList<LanguageLine> &lines, const QList<KeyedLanguageLine> &keyed = {});

// The complete English language file: UTF-8 with a byte-order mark, CR LF line
// ends, a heading line, one canonical line for every default entry that is not
// a single blank, then one keyed line for every text of the program's own
// features. Throws std::logic_error if a default cannot be written.
QByteArray languageFileTemplate();

} // namespace mw
