#include "image/ImageOutput.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "image/BankBuilder.h"
#include "io/FileIO.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

namespace {

void appendBank(QByteArray &text, const QByteArray &bank, char number)
{
    static const char digits[] = "0123456789ABCDEF";
    // Only whole 16-byte lines are printed; the 2052-line listing is 1 + 1024 + 1 + 1024 + 1 + 1
    // lines, so each bank there is 16384 bytes.
    const int lines = int(bank.size()) / 16;
    for (int k = 0; k < lines; ++k) {
        if (k == 0) {
            text += "const char Bank";
            text += number;
            text += " [] = {";
        } else {
            text += QByteArray(17, ' ');
        }
        for (int i = 0; i < 16; ++i) {
            const int offset = k * 16 + i;
            const auto b = std::uint8_t(bank[offset]);
            text += " 0x";
            // High nibble then low nibble, always two uppercase digits; for example, 10 becomes
            // 0x0A.
            text += digits[b >> 4];
            text += digits[b & 15];
            // The bank's last byte closes the array with "};"; every other byte gets a comma,
            // including the last one on each line.
            text += offset == bank.size() - 1 ? "};" : ",";
        }
        text += "\r\n";
    }
}

} // namespace

void ImageOutput::add(const QString &name, const QByteArray &data)
{
    m_files.append({ joinPath(m_dir, name), data });
}

void ImageOutput::Write_Bank_Files(const BankBuilder &banks)
{
    for (int n = 1; n <= BankBuilder::BankCount; ++n)
        add(ConfigurationFiles::bankFile(n), banks.bank(n));
}

void ImageOutput::Write_Bank_Listing(const BankBuilder &banks)
{
    add(ConfigurationFiles::BankListing, bankListing(banks.bank(1), banks.bank(2)));
}

void ImageOutput::Write_Target_Files(const QByteArray &k60, const QByteArray &esp32First, const QByteArray &esp32Second)
{
    add(ConfigurationFiles::BankK60, k60);
    add(ConfigurationFiles::BankEsp32First, esp32First);
    add(ConfigurationFiles::BankEsp32Second, esp32Second);
}

QByteArray ImageOutput::bankListing(const QByteArray &bank1, const QByteArray &bank2)
{
    QByteArray text;
    text.reserve(ListingLines * 120);
    text += "#pragma CONST_SEG SEGMENT0\r\n";
    appendBank(text, bank1, '1');
    text += "\r\n";
    appendBank(text, bank2, '2');
    text += "\r\n";
    text += "#pragma CONST_SEG DEFAULT\r\n";
    return text;
}

void ImageOutput::commit() const
{
    const QFileInfo dir(m_dir);
    if (!dir.isDir()) {
        throw AppError(Phrase::of(Txt::ImageNoOutputFolder, QDir::toNativeSeparators(m_dir)));
    }

    writeFilesAtomic(m_files);
}

} // namespace mw
