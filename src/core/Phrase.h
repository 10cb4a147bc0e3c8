#pragma once

#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace mw {

enum class Txt : int; // the keyed texts, FeatureText.h
enum class Text : int; // the numbered texts, Text.h

// Something the program says, kept as a keyed text and its values until it is
// shown. An error raised deep in the core thus reads in English on the
// command line and in the user's language in a window, from the same object.
// A plain phrase is text shown as it is: a name, a number, a system message,
// or a sentence already put in the user's language.
class Phrase {
public:
    Phrase() = default;
    // Plain text, shown as it is (implicit: a value is usually plain).
    Phrase(const QString &plain)
        : m_plain(plain)
    {
    }
    Phrase(QString &&plain)
        : m_plain(std::move(plain))
    {
    }
    // The keyed text `id`; its %1, %2 ... take `values` in turn.
    Phrase(Txt id, std::vector<Phrase> values = {})
        : m_id(id)
        , m_values(std::move(values))
    {
    }
    // The numbered entry `entry` of the string table, as a whole (the
    // numbered texts take no values).
    Phrase(Text entry)
        : m_entry(entry)
    {
    }
    // The keyed text `id` with its values: strings, numbers or phrases.
    template <typename... Values> static Phrase of(Txt id, Values &&...values)
    {
        // Each value made straight into the list (an initializer list would
        // copy every one again): the check makes thousands of these.
        std::vector<Phrase> list;
        list.reserve(sizeof...(values));
        (list.push_back(valueOf(std::forward<Values>(values))), ...);
        return Phrase(id, std::move(list));
    }

    // Text that reads the same in every language (a fixed text the device's
    // users know as it stands), its %1, %2 ... taking `values`, which may be
    // keyed: a translated reason inside an untranslated sentence.
    template <typename... Values> static Phrase fixed(const QString &text, Values &&...values)
    {
        Phrase phrase(text);
        phrase.m_values.reserve(sizeof...(values));
        (phrase.m_values.push_back(valueOf(std::forward<Values>(values))), ...);
        return phrase;
    }

    bool isKeyed() const { return m_id.has_value(); }
    std::optional<Txt> id() const { return m_id; }
    std::optional<Text> entry() const { return m_entry; }
    const std::vector<Phrase> &values() const { return m_values; }
    bool isEmpty() const { return !m_id && !m_entry && m_plain.isEmpty(); }

    // The sentence, with `textOf` giving each keyed text and `entryOf` each
    // numbered one. %n takes the n-th value in one pass: a value that holds
    // "%1" is never read as a marker.
    QString text(const std::function<QString(Txt)> &textOf, const std::function<QString(Text)> &entryOf) const;
    // The sentence in the built-in English texts (logs, the command line).
    QString english() const;

    friend bool operator==(const Phrase &, const Phrase &) = default;

private:
    template <typename TextOf, typename EntryOf> QString say(const TextOf &textOf, const EntryOf &entryOf) const;

    static Phrase valueOf(const Phrase &phrase) { return phrase; }
    static Phrase valueOf(Phrase &&phrase) { return std::move(phrase); }
    static Phrase valueOf(const QString &text) { return Phrase(text); }
    static Phrase valueOf(QLatin1StringView text) { return Phrase(QString(text)); }
    static Phrase valueOf(const char16_t *text) { return Phrase(QString::fromUtf16(text)); }
    template <std::integral Number> static Phrase valueOf(Number number) { return Phrase(QString::number(number)); }

    std::optional<Txt> m_id;
    std::optional<Text> m_entry;
    QString m_plain;
    std::vector<Phrase> m_values;
};

// Puts values into a text in one pass: %1 to %99 take values[0] ..., a marker
// without a value stays as it is. The rule of every keyed text.
QString fillIn(const QString &text, std::span<const QString> values);

} // namespace mw
