#include "core/ConnectionString.h"

#include <gtest/gtest.h>

using namespace orvento;

namespace {

core::ServerConnection parsed(const QString& text) {
    QString problem;
    const auto server = core::parseConnectionString(text, &problem);
    EXPECT_TRUE(server) << problem.toStdString();
    return server.value_or(core::ServerConnection{});
}

QString problemOf(const QString& text) {
    QString problem;
    EXPECT_FALSE(core::parseConnectionString(text, &problem)) << text.toStdString();
    return problem;
}

// libpq's keyword/value form: blanks around "=", quoted values with escapes, a socket folder
// as the host, defaults for what is left out.
TEST(ConnectionStringTest, KeywordValueForm) {
    const auto plain =
        parsed(QStringLiteral("host=db.firma.cz port=5433 dbname=orvento user=novak"));
    EXPECT_EQ(plain.host, QStringLiteral("db.firma.cz"));
    EXPECT_EQ(plain.port, 5433);
    EXPECT_EQ(plain.database, QStringLiteral("orvento"));
    EXPECT_EQ(plain.user, QStringLiteral("novak"));
    EXPECT_EQ(plain.sslMode, QStringLiteral("prefer"));
    EXPECT_TRUE(plain.password.isEmpty());

    const auto quoted = parsed(
        QStringLiteral("  host = '/var/run/my socket'  dbname='firma \\'A\\'' user=jan\\ novak "
                       "password='tajne\\\\heslo' sslmode=require "));
    EXPECT_EQ(quoted.host, QStringLiteral("/var/run/my socket"));
    EXPECT_EQ(quoted.database, QStringLiteral("firma 'A'"));
    EXPECT_EQ(quoted.user, QStringLiteral("jan novak"));
    EXPECT_EQ(quoted.password, QStringLiteral("tajne\\heslo"));
    EXPECT_EQ(quoted.sslMode, QStringLiteral("require"));
    EXPECT_EQ(quoted.port, core::ServerConnection::kDefaultPort);
}

// The URI form: user and password, IPv6 host, percent-escapes in every part, parameters after
// "?" (a socket folder as host among them), both scheme names.
TEST(ConnectionStringTest, UriForm) {
    const auto full =
        parsed(QStringLiteral("postgresql://novak:t%40jn%C3%A9@db.firma.cz:6432/na%20bidky"
                              "?sslmode=verify-full"));
    EXPECT_EQ(full.user, QStringLiteral("novak"));
    EXPECT_EQ(full.password, QStringLiteral("t@jné"));
    EXPECT_EQ(full.host, QStringLiteral("db.firma.cz"));
    EXPECT_EQ(full.port, 6432);
    EXPECT_EQ(full.database, QStringLiteral("na bidky"));
    EXPECT_EQ(full.sslMode, QStringLiteral("verify-full"));

    const auto ipv6 = parsed(QStringLiteral("postgres://jan@[::1]:5433/orvento"));
    EXPECT_EQ(ipv6.host, QStringLiteral("::1"));
    EXPECT_EQ(ipv6.port, 5433);

    const auto socket =
        parsed(QStringLiteral("postgresql:///orvento?host=%2Ftmp%2Fpg&user=orvento"));
    EXPECT_EQ(socket.host, QStringLiteral("/tmp/pg"));
    EXPECT_EQ(socket.database, QStringLiteral("orvento"));
    EXPECT_EQ(socket.port, core::ServerConnection::kDefaultPort);
}

// What cannot be used is told in Czech, and a password never appears in the message.
TEST(ConnectionStringTest, FaultsAreToldWithoutThePassword) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"host=db dbname=orvento", "user"},
        {"dbname=orvento user=jan", "host"},
        {"host=db dbname=o user=u port=abc", "\"abc\""},
        {"host=db dbname=o user=u port=70000", "\"70000\""},
        {"host=db dbname=o user=u sslmode=maybe", "\"maybe\""},
        {"host=db dbname=o user=u connect_timeout=5", "\"connect_timeout\""},
        {"host=db dbname='o user=u", "apostrof"},
        {"host db dbname=o user=u", "\"host\""},
        {"postgresql://jan:sec%zzret@db/o", "password"},
        {"postgresql://jan@a,b/o", "jednomu serveru"},
        {"postgresql://jan@[::1/o", "\"]\""},
        {"postgresql://jan@db/o?sslmode", "\"sslmode\""},
    };
    for (const Case& c : cases) {
        const QString problem = problemOf(QString::fromUtf8(c.text));
        EXPECT_TRUE(problem.startsWith(QStringLiteral("Připojení k databázovému serveru")))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.named))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QStringLiteral("sec"))) << problem.toStdString();
    }
}

} // namespace
