#pragma once

#include <QDialog>

class QLabel;

namespace mw {

struct AppContext;
class ClickableLabel;
class ImageButton;

// "About...": the program's identity and the maker's address. Its texts are
// fixed English, so it takes no part in a language change; it has neither the
// title panel nor the button bar of the other dialogs.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(AppContext &context, QWidget *parent = nullptr);

    void FormShow();
    // A click on the address or on the picture: the maker's home page.
    void Label4Click();

    ClickableLabel *Image2;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label6;
    QLabel *Label9;
    QLabel *Label3;
    QLabel *Label10;
    // The build of this program, beside the version the maker's server knows.
    QLabel *L_Build;
    QLabel *Label8;
    QLabel *Label12;
    ClickableLabel *Label4;
    ImageButton *LbButton1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
};

} // namespace mw
