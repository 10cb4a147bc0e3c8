#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

namespace mw {

// The maker's web site: the one place that knows its address. The home page
// (the address link of the main window), the download page (the new-version
// link) and the version query all derive from it.
class MakerSite {
public:
    static constexpr const char *Scheme = "https";
    static constexpr const char *Host = "www.tellvane.com";
    static constexpr const char *HomePath = "/HOME/default.asp";
    static constexpr const char *HomeQuery = "frompg=DE41830";
    static constexpr const char *DownloadPath = "/Home/download/download.asp";
    static constexpr const char *DownloadFragment = "HD41830";
    static constexpr const char *VersionPath = "/home/download/GetversionSW.asp";

    // The address as the main window shows it.
    static QString displayAddress() { return QString::fromLatin1(Host); }

    // Scheme and host without a trailing slash, e.g. "https://www.tellvane.com".
    static QString baseUrl() { return QString::fromLatin1(Scheme) + QStringLiteral("://") + QString::fromLatin1(Host); }

    static QUrl homePage()
    {
        QUrl url(baseUrl() + QString::fromLatin1(HomePath));
        url.setQuery(QString::fromLatin1(HomeQuery));
        return url;
    }

    static QUrl downloadPage()
    {
        QUrl url(baseUrl() + QString::fromLatin1(DownloadPath));
        url.setFragment(QString::fromLatin1(DownloadFragment));
        return url;
    }

    // The query that answers the current version of the program `softwareCode`.
    static QUrl versionQuery(const QString &softwareCode)
    {
        QUrl url(baseUrl() + QString::fromLatin1(VersionPath));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("nomesw"), softwareCode);
        url.setQuery(query);
        return url;
    }
};

} // namespace mw
