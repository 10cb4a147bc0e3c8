/*
 * Runs the version query against a small HTTP server on the loopback address. LoopbackClient
 * rewrites each request's scheme, host and port so that the real client code sends it there, and
 * the server replays a scripted reply and records what it received. The fixture's check wraps a
 * client, calls Check_Version with an owner object and waits for the callback; no callback becomes
 * an empty optional. The cases cover reply bodies and status codes, refused and silent servers, an
 * owner destroyed before the answer, and the client that loads its network module on first use.
 */
#include "NetworkHttpClient.h"
#include "io/LoadedHttpClient.h"
#include "options/VersionCheck.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace mw;

namespace {

// A one-route HTTP server on 127.0.0.1 that answers every request with the
// scripted bytes (or never, when there are none) and keeps what it was asked.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port, and port() reports the one chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Parenting each socket to the server deletes the socket along with the server.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_buffer += socket->readAll();
                    // Bytes are gathered until the blank line that ends the headers, since one
                    // request can arrive over several reads. One buffer is shared by all
                    // connections.
                    if (!m_buffer.contains("\r\n\r\n"))
                        return;
                    requests.append(m_buffer);
                    m_buffer.clear();
                    if (response.isEmpty())
                        return; // a server that never answers
                    socket->write(response);
                    // With HTTP/1.0, closing the connection marks the end of the reply.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    // Builds a whole HTTP/1.0 reply. Content-Length is the body size in bytes, for example 10 for
    // VER. 2.002.
    static QByteArray reply(const QByteArray &status, const QByteArray &body)
    {
        return "HTTP/1.0 " + status
            + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    QByteArray response;
    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QByteArray m_buffer;
};

// Sends every request to the local server instead of the maker's host, keeping
// path, query and headers as they are.
class LoopbackClient : public HttpClient {
public:
    LoopbackClient(HttpClient &inner, quint16 port)
        : m_inner(inner)
        , m_port(port)
    {
    }

    void get(const HttpRequest &request, QObject *owner, Done done) override
    {
        // The request is copied so that the caller's URL is left unchanged; only scheme, host and
        // port differ.
        HttpRequest local = request;
        local.url.setScheme(QStringLiteral("http"));
        local.url.setHost(QStringLiteral("127.0.0.1"));
        local.url.setPort(m_port);
        m_inner.get(local, owner, std::move(done));
    }

private:
    HttpClient &m_inner;
    quint16 m_port;
};

constexpr int TestTimeoutMs = 400;

class VersionQueryTest : public ::testing::Test {
protected:
    // Runs the check against the local server and waits for its answer.
    std::optional<bool> check(quint16 port) { return check(http, port); }
    // The owner lives only in this call. The wait allows 5000 ms, far above the client's 400 ms
    // time-out, so a silent server still ends with the client's own answer.
    std::optional<bool> check(HttpClient &inner, quint16 port)
    {
        LoopbackClient client(inner, port);
        std::optional<bool> answer;
        QObject owner;
        Check_Version(client, QStringLiteral("DE41830"), &owner, [&](bool newer) { answer = newer; });
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, 5000); // a time-out shows as no answer
        return answer;
    }

    LocalHttpServer server;
    // The 400 ms time-out keeps the silent-server case short.
    NetworkHttpClient http { TestTimeoutMs };
};

TEST_F(VersionQueryTest, RepliesOfTheServer)
{
    // The cases put the boundary between 2.001 and 2.002. A lower version, a shortened version, an
    // empty body, an HTML page, an error status or a body of over 200 KB all read as no newer
    // version.
    const struct {
        const char *name;
        QByteArray response;
        bool newer;
    } cases[] = {
        { "VER. 2.002", LocalHttpServer::reply("200 OK", "VER. 2.002"), true },
        { "2.010", LocalHttpServer::reply("200 OK", "2.010\r\n"), true },
        { "VER. 2.001", LocalHttpServer::reply("200 OK", "VER. 2.001"), false },
        { "ver. 1.999", LocalHttpServer::reply("200 OK", "ver. 1.999"), false },
        { "ver. 0.000", LocalHttpServer::reply("200 OK", "ver. 0.000"), false },
        { "VER. 2.0", LocalHttpServer::reply("200 OK", "VER. 2.0"), false },
        { "empty", LocalHttpServer::reply("200 OK", ""), false },
        { "web page", LocalHttpServer::reply("200 OK", "<!DOCTYPE html><html><body><p>Version 9.999</p></body></html>"),
            false },
        { "error status", LocalHttpServer::reply("404 Not Found", "VER. 2.002"), false },
        { "huge body", LocalHttpServer::reply("200 OK", "VER. 2.002" + QByteArray(200 * 1024, ' ')), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.response = c.response;
        EXPECT_EQ(check(server.port()), std::optional<bool>(c.newer));
    }
    // The first request shows what the client sends: the query path with the program code, the
    // Accept and User-Agent headers, and no cookie.
    ASSERT_FALSE(server.requests.isEmpty());
    const QByteArray request = server.requests.first();
    EXPECT_TRUE(request.startsWith("GET /home/download/GetversionSW.asp?nomesw=DE41830 HTTP/1."))
        << request.constData();
    EXPECT_TRUE(request.contains("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"));
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"));
    EXPECT_FALSE(request.toLower().contains("\r\ncookie:"));
}

TEST_F(VersionQueryTest, RefusedConnectionAndSilentServerAnswerNo)
{
    // The probe frees its port when it goes out of scope, so connecting there is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EXPECT_EQ(check(closedPort), std::optional<bool>(false)) << "refused";

    // An empty response makes the server read the request and never reply.
    server.response.clear();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(check(server.port()), std::optional<bool>(false)) << "never answers";
    // Allowing 50 ms of slack, the answer must not come before the client's time-out.
    EXPECT_GE(clock.elapsed(), TestTimeoutMs - 50) << "ends at the time-out";
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(VersionQueryTest, NoAnswerAfterTheOwnerIsGone)
{
    // The owner is destroyed right after the request is sent. The wait runs 200 ms past the
    // time-out, so a late callback would have had time to fire.
    server.response.clear();
    LoopbackClient client(http, server.port());
    bool answered = false;
    auto owner = std::make_unique<QObject>();
    Check_Version(client, QStringLiteral("DE41830"), owner.get(), [&](bool) { answered = true; });
    owner.reset();
    QTest::qWait(TestTimeoutMs + 200);
    EXPECT_FALSE(answered);
}

// The window program's client: the network module is loaded on the first
// request, not before, and a module that is missing fails as a server that
// cannot be reached does.
TEST_F(VersionQueryTest, TheProgramLoadsTheNetworkModuleOnItsFirstRequest)
{
    // The client starts unloaded, and only the first check makes it load the module from the
    // folders given.
    LoadedHttpClient loaded(LoadedHttpClient::moduleFolders(mw::test::binDir()), TestTimeoutMs);
    EXPECT_FALSE(loaded.isLoaded());
    server.response = LocalHttpServer::reply("200 OK", "VER. 2.002");
    EXPECT_EQ(check(loaded, server.port()), std::optional<bool>(true));
    EXPECT_TRUE(loaded.isLoaded()) << loaded.loadError().toStdString();

    test::TempDir empty;
    // An empty folder holds no module, so the check answers No, the load error names the module,
    // and the server sees no second request.
    LoadedHttpClient missing({ empty.path() }, TestTimeoutMs);
    EXPECT_EQ(check(missing, server.port()), std::optional<bool>(false));
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_TRUE(missing.loadError().contains(QStringLiteral("meldwerk_http"))) << missing.loadError().toStdString();
    EXPECT_EQ(server.requests.size(), 1) << "nothing is sent without the module";
}

} // namespace
