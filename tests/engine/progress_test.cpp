/*
 * Tests the helpers that turn an encoder's progress into numbers: reading the last complete line
 * of a log that may still be growing, taking the encoded seconds from a stats line, spreading
 * those seconds over the passes of a job, and rounding a track's share to a percent. The fixture
 * writes each case's content into one file of a temporary folder and hands its path to the reader.
 */
#include "engine/ConversionProgress.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

const char kStatsLine[] = "frame=  250 q= 2.0 f_size=  1234 s_size=   456kB time= 10.000 "
                          "br=  987.6kbits/s avg_br=  365.0kbits/s type= P";

class LastLine : public ::testing::Test {
protected:
    // Truncates on open, so every call replaces the previous content at the same path. A failed
    // open is recorded without stopping the test.
    QString write(const QByteArray& content) {
        const QString path = m_dir.filePath(QStringLiteral("curconvert.log"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LastLine, TakesTheLastCompleteLine) {
    EXPECT_EQ(ReadLastLineOfFile(write("one\ntwo\n")), QStringLiteral("two"));
    EXPECT_EQ(ReadLastLineOfFile(write("one\r\ntwo\r\n")), QStringLiteral("two"));
    // A line still being written is not used: the one before it is.
    EXPECT_EQ(ReadLastLineOfFile(write("one\ntwo\nthr")), QStringLiteral("two"));
    EXPECT_EQ(ReadLastLineOfFile(write("only\n")), QStringLiteral("only"));
    // A lone unfinished line counts as no line, so nothing comes back; an empty or missing file
    // gives the same.
    EXPECT_EQ(ReadLastLineOfFile(write("no line end")), QString());
    EXPECT_EQ(ReadLastLineOfFile(write("")), QString());
    EXPECT_EQ(ReadLastLineOfFile(m_dir.filePath(QStringLiteral("missing.log"))), QString());
}

TEST_F(LastLine, ReadsOnlyTheTailButStaysRightForLongLines) {
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "frame=" + QByteArray::number(i) +
               " q= 2.0 f_size= 1 s_size= 1kB time= " + QByteArray::number(i) +
               ".000 br= 1kbits/s\n";
    // 20000 lines, numbered from 0, so the last complete line carries time 19999.
    EXPECT_EQ(encodedSecondsOfStatsLine(ReadLastLineOfFile(write(big))), 19999.0);
    // The last line longer than the tail that is read first.
    const QByteArray longLine(10000, 'x');
    // A 10000-character last line runs past the first tail that is read, yet it still comes back
    // whole.
    EXPECT_EQ(ReadLastLineOfFile(write(big + longLine + "\n")), QString::fromLatin1(longLine));
    // An unfinished long line is skipped, and the reader looks back past it to "first".
    EXPECT_EQ(ReadLastLineOfFile(write("first\n" + longLine)), QStringLiteral("first"));
    EXPECT_EQ(ReadLastLineOfFile(write(longLine)), QString());
}

TEST(StatsLine, GivesTheEncodedTime) {
    EXPECT_EQ(encodedSecondsOfStatsLine(QString::fromLatin1(kStatsLine)), 10.0);
    EXPECT_EQ(encodedSecondsOfStatsLine(QStringLiteral("a=1 b=2 c=3 d=4 time= 47.5 br=x")), 47.5);
    EXPECT_EQ(encodedSecondsOfStatsLine(QStringLiteral("frame= 1 q= 2")), 0.0);
    EXPECT_EQ(encodedSecondsOfStatsLine(QString()), 0.0);
    EXPECT_EQ(encodedSecondsOfStatsLine(QStringLiteral("a=1 b=2 c=3 d=4 time=N/A br=x")), 0.0);
}

TEST(StatsLine, TwoPassesFillTheJobOnceEachPassAHalf) {
    // Each pass covers an equal share of the job, and the encoder's seconds are capped at the
    // total. For pass 2 of 2 with 30 of 60 encoded: 30 for the first pass plus 30/2, giving 45.
    EXPECT_EQ(encodedSecondsOverPasses(30, 60, 1, 1), 30.0) << "one pass: as the encoder says";
    EXPECT_EQ(encodedSecondsOverPasses(30, 60, 1, 2), 15.0);
    EXPECT_EQ(encodedSecondsOverPasses(60, 60, 1, 2), 30.0);
    EXPECT_EQ(encodedSecondsOverPasses(0, 60, 2, 2), 30.0) << "the second pass starts at half";
    EXPECT_EQ(encodedSecondsOverPasses(30, 60, 2, 2), 45.0);
    EXPECT_EQ(encodedSecondsOverPasses(61, 60, 1, 2), 30.0) << "a pass never reaches into the next";
    EXPECT_EQ(encodedSecondsOverPasses(60, 60, 2, 2), 60.0);
}

TEST(TrackPercent, RoundsHalvesToEvenAndKeepsValuesAboveAHundred) {
    // 10/95 is 10.53 %, which rounds to 11. 1/8 is 12.5, which rounds to 12 under half-to-even. A
    // zero total gives no value.
    EXPECT_EQ(trackPercent(10.0, 95), 11);
    EXPECT_EQ(trackPercent(47.5, 95), 50);
    EXPECT_EQ(trackPercent(1.0, 8), 12);
    EXPECT_EQ(trackPercent(0.5, 200), 0);
    EXPECT_EQ(trackPercent(120.0, 100), 120);
    EXPECT_FALSE(trackPercent(10.0, 0));
}
