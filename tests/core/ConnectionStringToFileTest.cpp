#include "core/ConnectionFile.h"
#include "core/ConnectionString.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvento;

namespace {

// The migration writes the server it was given into the data folder's connection file, and every
// workstation reads it from there. A value that the file cannot carry as it is (a character that
// ends or breaks a line, or the blanks at either end, which the file's reader drops) would move
// the data to a server that no workstation then reaches, or to another one: such a string is
// refused before anything moves. These inputs came from the connection string's fuzzer.
TEST(ConnectionStringToFileTest, WhatIsAcceptedComesBackTheSameFromTheConnectionFile) {
    const char* const texts[] = {
        "postgresql://orven\0to:tajne@db.firma.cz:5432/orvento?sslmode=require",
        "postgresql://orvento@db/firma%00",
        "postgresql://orvento@db/firma%0AHost=jiny.server.cz",
        "postgresql://orvento@db/firma%0D",
        "host=db dbname='firma\nHost=jiny.server.cz' user=orvento",
        "host=db dbname=firma user='orvento\t'",
        "host=' db' dbname=firma user=orvento",
        "postgresql://%20orvento@db/firma",
        // what the file carries well stays accepted
        "host=db dbname='firma s.r.o.' user=orvento",
        "postgresql://u%C5%BE@db/%C3%BA%C4%8Dty",
    };
    const std::size_t lengths[] = {70, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int accepted = 0;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const QString text = lengths[i] != 0
                                 ? QString::fromUtf8(texts[i], static_cast<qsizetype>(lengths[i]))
                                 : QString::fromUtf8(texts[i]);
        QString problem;
        const auto server = core::parseConnectionString(text, &problem);
        if (!server) {
            EXPECT_TRUE(problem.startsWith(QStringLiteral("Připojení k databázovému serveru")))
                << problem.toStdString();
            EXPECT_FALSE(problem.contains(QStringLiteral("tajne"))) << problem.toStdString();
            continue;
        }
        ++accepted;
        QTemporaryDir folder;
        ASSERT_TRUE(core::writeConnectionFile(folder.path(), *server, &problem));
        const auto again = core::readConnectionFile(folder.path(), &problem);
        ASSERT_TRUE(again) << i << ": " << problem.toStdString();
        EXPECT_EQ(again->host, server->host) << i;
        EXPECT_EQ(again->database, server->database) << i;
        EXPECT_EQ(again->user, server->user) << i;
    }
    EXPECT_EQ(accepted, 2);
}

} // namespace
