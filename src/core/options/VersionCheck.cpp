/*
 * Decides from the maker's server reply whether a newer program exists: versionRequest builds the
 * query, Check_Version sends it through an HttpClient, and isNewerVersion compares the reply's
 * number with the program's own through Conv_Version.
 */
#include "options/VersionCheck.h"

#include "text/TextUtil.h"
#include "workspace/MakerSite.h"

#include <QUrlQuery>

namespace mw {

int Conv_Version(const QString &Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString part = trimBlanks(blank < 0 ? QStringView(Ver_str) : QStringView(Ver_str).mid(blank + 1));
    // Position 2 is the point of "2.001".
    QString joined;
    // Reading "VER. 2.003": the text after the blank is "2.003", and characters 1, 3, 4 and 5 give
    // "2003"; a shorter part just yields fewer digits.
    for (qsizetype position : { 1, 3, 4, 5 }) {
        if (position <= part.size())
            joined += part.at(position - 1);
    }
    if (joined.isEmpty())
        return -1;
    for (const QChar c : joined) {
        // Any non-digit in the taken positions, such as a letter, makes the value -1, so toInt
        // only ever sees digits.
        if (c < u'0' || c > u'9')
            return -1;
    }
    return joined.toInt();
}

bool isNewerVersion(const QString &reply, const QString &ownVersion)
{
    const QString trimmed = trimBlanks(reply);
    const QString upper = trimmed.toUpper();
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int own = Conv_Version(ownVersion);
    const int remote = Conv_Version(trimmed);
    // If either side does not parse, the answer is no; "VER. 2.003" against the own "2.001" is
    // 2003 > 2001, so yes.
    return own != -1 && remote != -1 && remote > own;
}

HttpRequest versionRequest(const QString &softwareCode)
{
    HttpRequest request;
    request.url = MakerSite::versionQuery(softwareCode);
    request.headers = {
        { "Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8" },
        { "User-Agent", "Mozilla/3.0 (compatible; Indy Library)" },
    };
    return request;
}

void Check_Version(HttpClient &http, const QString &softwareCode, QObject *owner, std::function<void(bool)> done)
{
    http.get(versionRequest(softwareCode), owner, [done = std::move(done)](const QByteArray &body) {
        // The reply is a short ASCII text; anything else fails the number test.
        done(isNewerVersion(QString::fromUtf8(body)));
    });
}

} // namespace mw
