#pragma once

#include <QWidget>

class QLineEdit;

namespace mw {

// The search field of an editor, in the right of the title panel: Ctrl+F
// shows it and puts the cursor in it, Enter (and F3) finds the next match,
// Escape hides it again and gives the focus back to the table or list.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent);

    // What the field is for (its placeholder and accessible name) and how to
    // find the next match; the editor sets them in its Set_Lang.
    void setTexts(const QString &accessibleName, const QString &findNextHint);

    QLineEdit *E_Find;
    QString query() const;

    // Shows the field with its text selected, ready for a new query.
    void open();
    void close();

signals:
    void findNext(const QString &query);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace mw
