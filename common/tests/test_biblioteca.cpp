#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/untBiblioteca.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestBiblioteca : public QObject {
    Q_OBJECT

private slots:
    void alltrim_data();
    void alltrim();
    void iifPicksByCondition();
    void nameMonth_data();
    void nameMonth();
    void codes_data();
    void codes();
    void dates();
    void alignment_data();
    void alignment();
    void monthBounds_data();
    void monthBounds();
    void weekday_data();
    void weekday();
    void weekdayRejectsBadText_data();
    void weekdayRejectsBadText();
    void formataNome_data();
    void formataNome();
    void tiraZerosEsq_data();
    void tiraZerosEsq();
    void horaParaMin_data();
    void horaParaMin();
    void horaParaMinRejects_data();
    void horaParaMinRejects();
    void minparaHora_data();
    void minparaHora();
    void minutesRoundTrip();
    void somaHoras_data();
    void somaHoras();
    void tempoDecorrido_data();
    void tempoDecorrido();
    void iniRoutines();
    void executeProgramaPassesArgumentsWithoutShell();
    void systemClockIsNaiveWallClock();
};

void TestBiblioteca::alltrim_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks") << " 12 " << "12";
    QTest::newRow("final accent") << u"José"_qs << "Jos";
    QTest::newRow("leading accent") << u"ção"_qs << "o";
    QTest::newRow("inside kept") << "\t a  b \r\n" << "a  b";
    QTest::newRow("range edges") << QString(u"\x20\x21~\x7f"_qs) << "!~";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only blanks and controls") << QString(u" \t\x01\x7f "_qs) << "";
    QTest::newRow("cut at 255") << (u' ' + QString(300, u'x')) << QString(255, u'x');
}

void TestBiblioteca::alltrim()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Alltrim(input), expected);
}

void TestBiblioteca::iifPicksByCondition()
{
    static_assert(iif(true, 1, 2) == 1);
    static_assert(iif(false, 1, 2.5) == 2.5);
    QCOMPARE(iif(true, QStringLiteral("S"), "N"), u"S"_qs);
    QCOMPARE(iif(false, QStringLiteral("S"), "N"), u"N"_qs);
}

void TestBiblioteca::nameMonth_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<bool>("abrev");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << false << "Janeiro";
    QTest::newRow("3") << 3 << false << u"Março"_qs;
    QTest::newRow("3 abrev") << 3 << true << "Mar";
    QTest::newRow("2 abrev") << 2 << true << "Fev";
    QTest::newRow("12") << 12 << false << "Dezembro";
    QTest::newRow("0") << 0 << false << "";
    QTest::newRow("13 abrev") << 13 << true << "";
}

void TestBiblioteca::nameMonth()
{
    QFETCH(int, mes);
    QFETCH(bool, abrev);
    QFETCH(QString, expected);
    QCOMPARE(NameMonth(quint16(mes), abrev), expected);
}

void TestBiblioteca::codes_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Replicate") << "Replicate" << "ab" << "" << 3 << "ababab";
    QTest::newRow("Replicate 0") << "Replicate" << "0" << "" << 0 << "";
    QTest::newRow("Replicate negative") << "Replicate" << "x" << "" << -2 << "";
    QTest::newRow("CriaCodigo pads") << "CriaCodigo" << "12" << "" << 5 << "00012";
    QTest::newRow("CriaCodigo longer not cut") << "CriaCodigo" << "123456" << "" << 3 << "123456";
    QTest::newRow("CriaCodigo untrimmed length") << "CriaCodigo" << " 12 " << "" << 5 << "012";
    QTest::newRow("CriaCodigo empty") << "CriaCodigo" << "" << "" << 3 << "000";
    QTest::newRow("BuscaCodigo") << "BuscaCodigo" << "12-Diurno" << "-" << 0 << "12";
    QTest::newRow("BuscaCodigo trims") << "BuscaCodigo" << " 7 - Noturno" << "-" << 0 << "7";
    QTest::newRow("BuscaCodigo first") << "BuscaCodigo" << "1-2-3" << "-" << 0 << "1";
    QTest::newRow("BuscaCodigo none") << "BuscaCodigo" << " Sem codigo " << "-" << 0 << "Sem codigo";
    QTest::newRow("BuscaCodigo empty sep") << "BuscaCodigo" << "12-X" << "" << 0 << "12-X";
}

void TestBiblioteca::codes()
{
    QFETCH(QString, routine);
    QFETCH(QString, text);
    QFETCH(QString, arg);
    QFETCH(int, n);
    QFETCH(QString, expected);
    const QString got = routine == u"Replicate"   ? Replicate(text, n)
                        : routine == u"CriaCodigo" ? CriaCodigo(text, n)
                                                   : BuscaCodigo(text, arg);
    QCOMPARE(got, expected);
}

void TestBiblioteca::dates()
{
    const QDateTime atual = naiveDateTime(QDate(2021, 3, 1), QTime(0, 0));
    const QDateTime venc = naiveDateTime(QDate(2021, 3, 2), QTime(12, 0));
    QCOMPARE(DifDias(venc, atual), 1.5);
    QCOMPARE(DifDias(atual, venc), -1.5);
    QCOMPARE(DiaMes(venc), 2);
    QCOMPARE(MesdoAno(venc), 3);
}

void TestBiblioteca::alignment_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("direita pads") << "D" << "12,50" << 10 << "     12,50";
    QTest::newRow("direita cuts") << "D" << "ABCDEFGHIJKL" << 10 << "ABCDEFGHIJ";
    QTest::newRow("direita exact") << "D" << "ABC" << 3 << "ABC";
    QTest::newRow("direita zero") << "D" << "ABC" << 0 << "";
    QTest::newRow("esquerda pads") << "E" << "AB" << 4 << "AB  ";
    QTest::newRow("esquerda cuts") << "E" << "ABCDEFGHIJKL" << 10 << "ABCDEFGHIJ";
    QTest::newRow("esquerda negative") << "E" << "ABC" << -1 << "";
    QTest::newRow("centro odd room") << "C" << "ABC" << 10 << "    ABC";
    QTest::newRow("centro even room") << "C" << "ABCD" << 10 << "   ABCD";
    QTest::newRow("centro trims first") << "C" << "  ABC  " << 10 << "    ABC";
    QTest::newRow("centro receipt title") << "C" << "RESUMO DO MOVIMENTO" << 48
                                          << (QString(15, u' ') + u"RESUMO DO MOVIMENTO");
    QTest::newRow("centro one short") << "C" << "ABCDEFGHI" << 10 << " ABCDEFGHI";
    QTest::newRow("centro exact") << "C" << " ABCDEFGHIJ " << 10 << "ABCDEFGHIJ";
    QTest::newRow("centro longer uncut") << "C" << "ABCDEFGHIJKL" << 10 << "ABCDEFGHIJKL";
    QTest::newRow("centro empty") << "C" << "" << 4 << "  ";
}

void TestBiblioteca::alignment()
{
    QFETCH(QString, routine);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString got = routine == u"D"   ? AlinhaDireita(text, width)
                        : routine == u"E" ? AlinhaEsquerda(text, width)
                                          : AlinhaCentro(text, width);
    QCOMPARE(got, expected);
}

void TestBiblioteca::monthBounds_data()
{
    QTest::addColumn<QDateTime>("data");
    QTest::addColumn<bool>("sabDom");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    const auto at = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return naiveDateTime(QDate(y, m, d), QTime(h, mi, s, ms));
    };
    QTest::newRow("march 2021") << at(2021, 3, 15, 14) << false << at(2021, 3, 1, 0, 0, 1)
                                << at(2021, 3, 31, 23, 59, 59, 1);
    QTest::newRow("february leap") << at(2020, 2, 10) << false << at(2020, 2, 1, 0, 0, 1)
                                   << at(2020, 2, 29, 23, 59, 59, 1);
    QTest::newRow("february common") << at(2021, 2, 28, 23, 59, 59, 999) << false
                                     << at(2021, 2, 1, 0, 0, 1) << at(2021, 2, 28, 23, 59, 59, 1);
    QTest::newRow("february 1900") << at(1900, 2, 1) << false << at(1900, 2, 1, 0, 0, 1)
                                   << at(1900, 2, 28, 23, 59, 59, 1);
    QTest::newRow("february 2000") << at(2000, 2, 1) << false << at(2000, 2, 1, 0, 0, 1)
                                   << at(2000, 2, 29, 23, 59, 59, 1);
    QTest::newRow("december") << at(2021, 12, 31, 23, 59) << false << at(2021, 12, 1, 0, 0, 1)
                              << at(2021, 12, 31, 23, 59, 59, 1);
    // Janeiro de 2022 começa num sábado; julho de 2022 termina num domingo.
    QTest::newRow("weekend moved, first") << at(2022, 1, 20) << true << at(2022, 1, 3, 0, 0, 1)
                                          << at(2022, 1, 31, 23, 59, 59, 1);
    QTest::newRow("weekend moved, last") << at(2022, 7, 5) << true << at(2022, 7, 1, 0, 0, 1)
                                         << at(2022, 7, 29, 23, 59, 59, 1);
    QTest::newRow("weekend kept without flag") << at(2022, 7, 5) << false << at(2022, 7, 1, 0, 0, 1)
                                               << at(2022, 7, 31, 23, 59, 59, 1);
}

void TestBiblioteca::monthBounds()
{
    QFETCH(QDateTime, data);
    QFETCH(bool, sabDom);
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, last);
    const QDateTime gotFirst = FirstDayOfMonth(data, sabDom);
    const QDateTime gotLast = LastDayOfMonth(data, sabDom);
    QCOMPARE(gotFirst, first);
    QCOMPARE(gotLast, last);
    QCOMPARE(gotFirst.timeSpec(), Qt::UTC);
    QCOMPARE(gotLast.time().msec(), 1);
}

void TestBiblioteca::weekday_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("column");
    QTest::newRow("domingo") << "07/03/2021" << "Domingo" << "DOM";
    QTest::newRow("segunda") << "08/03/2021" << "Segunda-feira" << "SEG";
    QTest::newRow("terca") << "09/03/2021" << u"Terça-feira"_qs << "TER";
    QTest::newRow("quarta") << "10/03/2021" << "Quarta-feira" << "QUA";
    QTest::newRow("quinta") << "11/03/2021" << "Quinta-feira" << "QUI";
    QTest::newRow("sexta") << "12/03/2021" << "Sexta-feira" << "SEX";
    QTest::newRow("sabado") << "13/03/2021" << "Sabado" << "SAB";
    QTest::newRow("single digits") << "1/3/2021" << "Segunda-feira" << "SEG";
    QTest::newRow("leap day") << "29/02/2024" << "Quinta-feira" << "QUI";
}

void TestBiblioteca::weekday()
{
    QFETCH(QString, data);
    QFETCH(QString, expected);
    QFETCH(QString, column);
    const QString name = DiadaSemanaExtenso(data);
    QCOMPARE(name, expected);
    QCOMPARE(name.left(3).toUpper(), column);
}

void TestBiblioteca::weekdayRejectsBadText_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("empty") << "";
    QTest::newRow("iso") << "2021-03-07";
    QTest::newRow("month first") << "03/31/2021";
    QTest::newRow("no such day") << "29/02/2021";
    QTest::newRow("letters") << "ab/cd/efgh";
    QTest::newRow("with time") << "07/03/2021 10:00";
}

void TestBiblioteca::weekdayRejectsBadText()
{
    QFETCH(QString, data);
    QVERIFY_THROWS_EXCEPTION(ConversionError, DiadaSemanaExtenso(data));
}

void TestBiblioteca::formataNome_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("particles") << u"JOÃO DA SILVA E SOUZA"_qs << u"João da Silva e Souza"_qs;
    QTest::newRow("lower") << "maria da silva" << "Maria da Silva";
    QTest::newRow("accent first") << u"ÉDSON DOS SANTOS"_qs << u"Édson dos Santos"_qs;
    QTest::newRow("das de do") << "ana das dores de melo do vale" << "Ana das Dores de Melo do Vale";
    QTest::newRow("repeated particle") << "maria da da silva" << "Maria da Da Silva";
    QTest::newRow("only after blank") << u"JOSÉ D'ÁVILA"_qs << u"José D'ávila"_qs;
    QTest::newRow("particle at the end") << "joao e" << "Joao E";
    QTest::newRow("empty") << "" << "";
}

void TestBiblioteca::formataNome()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(FormataNome(input), expected);
}

void TestBiblioteca::tiraZerosEsq_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fifteen zeros") << (QString(15, u'0') + u"12345") << "12345";
    QTest::newRow("only zeros") << "000" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("inner zeros kept") << "0100" << "100";
    QTest::newRow("nul and zeros") << (QString(1, QChar(0)) + u"0" + QString(1, QChar(0)) + u"12")
                                   << "12";
    QTest::newRow("blank stops") << " 012" << " 012";
}

void TestBiblioteca::tiraZerosEsq()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TiraZerosEsq(input), expected);
}

void TestBiblioteca::horaParaMin_data()
{
    QTest::addColumn<QString>("hora");
    QTest::addColumn<int>("minutes");
    QTest::newRow("01:30") << "01:30" << 90;
    QTest::newRow("24:00") << "24:00" << 1440;
    QTest::newRow("00:00") << "00:00" << 0;
    QTest::newRow("99:59") << "99:59" << 5999;
    QTest::newRow("separator not checked") << "01h30" << 90;
    QTest::newRow("minutes above 59") << "00:75" << 75;
    QTest::newRow("short minutes") << "01:3" << 63;
}

void TestBiblioteca::horaParaMin()
{
    QFETCH(QString, hora);
    QFETCH(int, minutes);
    QCOMPARE(HoraParaMin(hora), minutes);
}

void TestBiblioteca::horaParaMinRejects_data()
{
    QTest::addColumn<QString>("hora");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "ab:cd";
    QTest::newRow("empty mask") << ":";
    QTest::newRow("partial mask") << "1 :  ";
    QTest::newRow("single hour digit") << "1:30";
    QTest::newRow("no minutes") << "01:";
    QTest::newRow("sign") << "-1:30";
    QTest::newRow("leading blank") << " 1:30";
}

void TestBiblioteca::horaParaMinRejects()
{
    QFETCH(QString, hora);
    QVERIFY_THROWS_EXCEPTION(ConversionError, HoraParaMin(hora));
    QVERIFY_THROWS_EXCEPTION(ConversionError, SomaHoras(hora, u"00:00"_qs));
    QVERIFY_THROWS_EXCEPTION(ConversionError, SomaHoras(u"00:00"_qs, hora));
}

void TestBiblioteca::minparaHora_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("hora");
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("25") << 25 << "00:25";
    QTest::newRow("90") << 90 << "01:30";
    QTest::newRow("1439") << 1439 << "23:59";
    QTest::newRow("1440") << 1440 << "24:00";
    QTest::newRow("1500 no wrap") << 1500 << "25:00";
    QTest::newRow("6000") << 6000 << "100:00";
}

void TestBiblioteca::minparaHora()
{
    QFETCH(int, minutes);
    QFETCH(QString, hora);
    QCOMPARE(MinparaHora(minutes), hora);
}

void TestBiblioteca::minutesRoundTrip()
{
    for (int m = 0; m < 6000; ++m)
        QCOMPARE(HoraParaMin(MinparaHora(m)), m);
}

void TestBiblioteca::somaHoras_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::newRow("carry past 24") << "23:50" << "00:20" << "24:10";
    QTest::newRow("carry") << "01:30" << "01:30" << "03:00";
    QTest::newRow("zero") << "00:00" << "00:00" << "00:00";
    QTest::newRow("three digit hours") << "99:59" << "00:01" << "100:00";
}

void TestBiblioteca::somaHoras()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QCOMPARE(SomaHoras(a, b), sum);
    QCOMPARE(SomaHoras(b, a), sum);
}

void TestBiblioteca::tempoDecorrido_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");
    constexpr qint64 s = 1000, min = 60 * s, h = 60 * min;
    QTest::newRow("5 minutes") << 5 * min << "00:05";
    QTest::newRow("27:30") << 27 * h + 30 * min << "27:30";
    QTest::newRow("123:04") << 123 * h + 4 * min + 59 * s << "123:04";
    QTest::newRow("zero") << qint64(0) << "00:00";
    QTest::newRow("half to even up") << 59 * s + 500 << "00:01";
    QTest::newRow("half to even down") << 58 * s + 500 << "00:00";
    QTest::newRow("above half") << 59 * s + 501 << "00:01";
    QTest::newRow("hour by rounding") << h - 500 << "01:00";
    QTest::newRow("hour not reached") << h - 1500 << "00:59";
    QTest::newRow("99:59") << 99 * h + 59 * min << "99:59";
    QTest::newRow("100:00") << 100 * h << "100:00";
}

void TestBiblioteca::tempoDecorrido()
{
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    const QDateTime start = naiveDateTime(QDate(2018, 11, 3), QTime(23, 50));
    const QDateTime end = start.addMSecs(ms);
    QCOMPARE(TempoDecorrido(start, end), expected);
    QCOMPARE(TempoDecorrido(end, start), expected);
}

void TestBiblioteca::iniRoutines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Etiqueta.ini"_qs);
    QCOMPARE(LeIni(path, u"PORTA"_qs, u"porta"_qs), QString());
    QVERIFY(GravaIni(path, u"PORTA"_qs, u"porta"_qs, u"\\\\servidor\\fila"_qs));
    QCOMPARE(LeIni(path, u"porta"_qs, u"PORTA"_qs), u"\\\\servidor\\fila"_qs);
    QVERIFY(!GravaIni(dir.filePath(u"falta/Etiqueta.ini"_qs), u"A"_qs, u"b"_qs, u"c"_qs));
}

void TestBiblioteca::executeProgramaPassesArgumentsWithoutShell()
{
    const QString touch = QStandardPaths::findExecutable(u"touch"_qs);
    if (touch.isEmpty())
        QSKIP("touch não encontrado");
    QTemporaryDir dir;
    const QString spaced = dir.filePath(u"a b.txt"_qs);
    const QString shellish = dir.filePath(u"x;y$(z)"_qs);
    ExecutePrograma(touch, u'"' + spaced + u"\" \"" + shellish + u'"');
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(spaced) && QFile::exists(shellish), 5000);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    ExecutePrograma(dir.filePath(u"nao-existe"_qs), QString());  // não lança nem espera
}

void TestBiblioteca::systemClockIsNaiveWallClock()
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = systemClock().now();
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(now.timeSpec(), Qt::UTC);
    const QDateTime asLocal(now.date(), now.time(), Qt::LocalTime);
    QVERIFY(asLocal >= before.addMSecs(-1) && asLocal <= after.addMSecs(1));
    QVERIFY(systemClock().today() >= before.date() && systemClock().today() <= after.date().addDays(1));
}

QTEST_GUILESS_MAIN(TestBiblioteca)
#include "test_biblioteca.moc"
