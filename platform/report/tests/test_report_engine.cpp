// Núcleo dos relatórios: formato dos modelos, expressões, conferência dos
// nomes e o renderizador, sempre pelo modelo de páginas.
#include "platform/report/tests/TicketFields.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplateIO.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace report;

namespace {

// Com o AddressSanitizer (scripts/test.sh --sanitize) o processo fica mais
// lento e cada bloco custa mais memória (sombra, zonas de guarda e a
// quarentena dos blocos liberados): os limites de tempo e de memória crescem.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLentidao = 4;
constexpr int kMemoria = 3;
#else
constexpr int kLentidao = 1;
constexpr int kMemoria = 1;
#endif

Money money(qint64 cents) { return Money::fromCents(cents); }

// Conjunto "frxDBX": PESSOA (grupo), NOME, VALOR (dinheiro), DATA, OBS.
Dataset sales(int rows, int perGroup = 5)
{
    Dataset d(u"frxDBX"_s, {{u"PESSOA"_s, FieldType::Integer},
                            {u"NOME"_s, FieldType::Text},
                            {u"VALOR"_s, FieldType::Money},
                            {u"DATA"_s, FieldType::Date},
                            {u"OBS"_s, FieldType::Text}});
    for (int i = 0; i < rows; ++i)
        d.addRow({qint64(i / perGroup), u"Pessoa %1"_s.arg(i / perGroup), QVariant::fromValue(money(100 + i)),
                  QDate(2026, 3, 1).addDays(i % 28), QString()});
    return d;
}

ReportInput inputWith(Dataset d)
{
    ReportInput in;
    in.datasets.append(std::move(d));
    in.now = QDateTime(QDate(2026, 3, 15), QTime(10, 30, 0));
    return in;
}

ReportTemplate parse(const QString& body, const QString& page = u"<page/>"_s)
{
    const QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">"_s + page + body
                        + u"</report>"_s;
    return parseTemplate(xml.toUtf8(), u"teste.fr3"_s);
}

QList<const BandInstance*> bandsOf(const Page& p, BandKind k)
{
    QList<const BandInstance*> out;
    for (const BandInstance& b : p.bands)
        if (b.kind == k)
            out.append(&b);
    return out;
}

// Textos das primitivas de uma instância de faixa.
QStringList textsOf(const Page& p, int bandIndex)
{
    QStringList out;
    for (const Primitive& pr : p.primitives)
        if (pr.band == bandIndex && pr.kind == PrimitiveKind::Text)
            out << pr.text();
    return out;
}

const Primitive* findText(const PreparedReport& r, const QString& startsWith, int* page = nullptr)
{
    for (int i = 0; i < r.pages.size(); ++i)
        for (const Primitive& p : r.pages[i].primitives)
            if (p.kind == PrimitiveKind::Text && p.text().startsWith(startsWith)) {
                if (page)
                    *page = i;
                return &p;
            }
    return nullptr;
}

qint64 memoryKb(const char* key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return 0;
}

const QString kListing = uR"(
  <band type="title" height="20"><text x="0" y="0" width="190" height="8">Título</text></band>
  <band type="column-header" height="6"><text x="0" y="0" width="50" height="6">Nome</text></band>
  <band type="data" dataset="frxDBX" height="5">
    <text x="0" y="0" width="50" height="5">[frxDBX."NOME"]</text>
    <text x="50" y="0" width="30" height="5" format="currency">[frxDBX."VALOR"]</text>
  </band>
  <band type="summary" height="6"><text x="0" y="0" width="80" height="6" format="currency">Total: [SUM(&lt;frxDBX."VALOR"&gt;)]</text></band>
  <band type="page-footer" height="8"><text x="0" y="0" width="190" height="8">Página [Page#] de [TotalPages#]</text></band>
)"_s;

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    void expressions_data();
    void expressions();
    void pagesHeadersAndTotals();
    void groupTotals();
    void nestedGroups();
    void stretchGrowsBand();
    void keepTogetherMovesGroup();
    void bandTallerThanPage();
    void imagesAndLandscape();
    void invalidTemplates_data();
    void invalidTemplates();
    void unknownNames_data();
    void unknownNames();
    void missingFileAndFind();
    void roundTrip();
    void largeDatasetIsIncremental();
};

void TestReportEngine::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("variável com apóstrofo") << u"Pessoa : [PESSOA]"_s << u"Pessoa : D'Ávila"_s;
    QTest::newRow("campo texto") << u"[frxDBX.\"NOME\"]"_s << u"Pessoa 0"_s;
    QTest::newRow("dinheiro sem formato") << u"[frxDBX.\"VALOR\"]"_s << u"1.234,56"_s;
    QTest::newRow("concatenação") << u"['Nome: ' + frxDBX.\"NOME\" + '!']"_s << u"Nome: Pessoa 0!"_s;
    QTest::newRow("iif com comparação") << u"[IIF(frxDBX.\"VALOR\" > 1000, 'alto', 'baixo')]"_s << u"alto"_s;
    QTest::newRow("iif com and/not") << u"[IIF(not (frxDBX.\"PESSOA\" = 0) and 1 < 2, 'x', 'y')]"_s << u"y"_s;
    QTest::newRow("dinheiro exato") << u"[FORMAT(frxDBX.\"VALOR\" * 3, 'currency')]"_s << u"R$ 3.703,68"_s;
    QTest::newRow("número com casas") << u"[FORMAT(2.5 / 4, 'number', 3)]"_s << u"0,625"_s;
    QTest::newRow("data") << u"[frxDBX.\"DATA\"]"_s << u"01/03/2026"_s;
    QTest::newRow("data da execução") << u"[Date] [Time]"_s << u"15/03/2026 10:30:00"_s;
    QTest::newRow("colchete literal") << u"[[x] [1+1]"_s << u"[x] 2"_s;
    QTest::newRow("texto com aspas") << u"['it''s']"_s << u"it's"_s;
    QTest::newRow("nulo some") << u"<[frxDBX.\"OBS\"]>"_s << u"<>"_s;
    QTest::newRow("nulo é vazio") << u"[IIF(frxDBX.\"OBS\" = '', 'vazio', 'cheio')]"_s << u"vazio"_s;
    QTest::newRow("maiúsculas") << u"[UPPER(PESSOA)]"_s << u"D'ÁVILA"_s;
}

void TestReportEngine::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Dataset d = sales(0);
    d.addRow({qint64(0), u"Pessoa 0"_s, QVariant::fromValue(money(123456)), QDate(2026, 3, 1), QVariant()});
    ReportInput in = inputWith(d);
    in.setVariable(u"PESSOA"_s, u"D'Ávila"_s);
    ReportTemplate tpl;
    Band b;
    b.kind = BandKind::MasterData;
    b.dataset = u"frxDBX"_s;
    ReportItem it;
    it.rectMm = QRectF(0, 0, 150, 5);
    it.text = text;
    b.items.append(it);
    tpl.bands.append(b);
    validateTemplate(tpl, in, u"teste.fr3"_s);
    const PreparedReport r = ReportRenderer::renderAll(tpl, in);
    QCOMPARE(r.pages.size(), 1);
    QCOMPARE(r.pages[0].primitives.size(), 1);
    QCOMPARE(r.pages[0].primitives[0].text(), expected);
}

void TestReportEngine::pagesHeadersAndTotals()
{
    const ReportTemplate tpl = parse(kListing);
    const ReportInput in = inputWith(sales(152));
    const PreparedReport r = ReportRenderer::renderAll(tpl, in);
    QVERIFY(r.complete);
    // A4: 297 mm; margens 10+10; rodapé 8. Página 1: título 20 e cabeçalho 6
    // -> 243 mm = 48 linhas; as demais: 263 mm = 52 linhas; o total (6 mm)
    // não cabe nos 3 mm que sobram da página 3 e vai para a 4.
    QCOMPARE(r.pages.size(), 4);
    QCOMPARE(bandsOf(r.pages[0], BandKind::MasterData).size(), 48);
    QCOMPARE(bandsOf(r.pages[1], BandKind::MasterData).size(), 52);
    QCOMPARE(bandsOf(r.pages[2], BandKind::MasterData).size(), 52);
    QCOMPARE(bandsOf(r.pages[3], BandKind::MasterData).size(), 0);
    QCOMPARE(bandsOf(r.pages[3], BandKind::Summary).size(), 1);
    QCOMPARE(bandsOf(r.pages[1], BandKind::ReportTitle).size(), 0);
    int rowSeen = 0;
    for (const Page& p : r.pages) {
        QCOMPARE(p.sizeMm, QSizeF(210, 297));
        QCOMPARE(bandsOf(p, BandKind::ColumnHeader).size(), 1);
        QCOMPARE(bandsOf(p, BandKind::PageFooter).size(), 1);
        QCOMPARE(bandsOf(p, BandKind::PageFooter).first()->topMm, 297.0 - 10 - 8);
        for (const BandInstance* b : bandsOf(p, BandKind::MasterData))
            QCOMPARE(b->row, rowSeen++);   // linhas na ordem, nenhuma perdida
        // Nada passa da área útil.
        for (const BandInstance& b : p.bands)
            QVERIFY(b.topMm + b.heightMm <= 297 - 10 + 1e-6);
    }
    QCOMPARE(rowSeen, 152);
    QVERIFY(findText(r, u"Página 1 de 4"_s));
    QVERIFY(findText(r, u"Página 4 de 4"_s));
    qint64 cents = 0;
    for (int i = 0; i < 152; ++i)
        cents += 100 + i;
    int page = -1;
    const Primitive* total = findText(r, u"Total:"_s, &page);
    QVERIFY(total);
    QCOMPARE(page, 3);
    QCOMPARE(total->text(), u"Total: R$ "_s + money(cents).toBR());
    // Campo único: valor tipado e formato vão junto; fonte resolvida.
    const Primitive* cell = nullptr;
    for (const Primitive& p : r.pages[0].primitives)
        if (p.format.kind == FormatKind::Currency && p.band >= 0
            && r.pages[0].bands[p.band].kind == BandKind::MasterData) {
            cell = &p;
            break;
        }
    QVERIFY(cell);
    QCOMPARE(cell->value.value<Money>(), money(100));
    QCOMPARE(cell->text(), u"R$ 1,00"_s);
    QVERIFY(!cell->font.family.isEmpty());
    QCOMPARE(cell->font.sizePx, 13.0);
    QCOMPARE(cell->rectMm, QRectF(60, r.pages[0].bands[cell->band].topMm, 30, 5));
    // Índice: uma entrada por página.
    QCOMPARE(r.outline.size(), 4);
}

void TestReportEngine::groupTotals()
{
    const ReportTemplate tpl = parse(uR"(
      <band type="group-header" height="6" condition="[frxDBX.&quot;PESSOA&quot;]">
        <text x="0" y="0" width="100" height="6">[frxDBX."NOME"] ([COUNT()] itens, [SUM(&lt;frxDBX."VALOR"&gt;)])</text>
      </band>
      <band type="data" dataset="frxDBX" height="5"><text x="0" y="0" width="50" height="5">[Line#]</text></band>
      <band type="group-footer" height="6"><text x="0" y="0" width="50" height="6">G [SUM(&lt;frxDBX."VALOR"&gt;)]</text></band>
      <band type="summary" height="6"><text x="0" y="0" width="80" height="6">R [SUM(&lt;frxDBX."VALOR"&gt;)] [MAX(&lt;frxDBX."VALOR"&gt;)] [AVG(&lt;frxDBX."VALOR"&gt;)]</text></band>
    )"_s);
    const PreparedReport r = ReportRenderer::renderAll(tpl, inputWith(sales(12, 5)));
    QCOMPARE(r.pages.size(), 1);
    const Page& p = r.pages[0];
    QStringList headers, footers, lines;
    for (int i = 0; i < p.bands.size(); ++i) {
        const QString t = textsOf(p, i).join(u'|');
        if (p.bands[i].kind == BandKind::GroupHeader) headers << t;
        if (p.bands[i].kind == BandKind::GroupFooter) footers << t;
        if (p.bands[i].kind == BandKind::MasterData) lines << t;
    }
    // Grupos: linhas 0-4, 5-9, 10-11 (valores 1,00 + i centavos).
    QCOMPARE(headers, (QStringList{u"Pessoa 0 (5 itens, 5,10)"_s, u"Pessoa 1 (5 itens, 5,35)"_s,
                                   u"Pessoa 2 (2 itens, 2,21)"_s}));
    QCOMPARE(footers, (QStringList{u"G 5,10"_s, u"G 5,35"_s, u"G 2,21"_s}));
    QCOMPARE(lines.mid(4, 3), (QStringList{u"5"_s, u"1"_s, u"2"_s}));
    QVERIFY(findText(r, u"R 12,66 1,11 1,06"_s));   // 12,66 / 12 = 1,055 -> 1,06 (exato, arredonda)
    // Ordem das faixas: cabeçalho, linhas, rodapé.
    QCOMPARE(p.bands[0].kind, BandKind::GroupHeader);
    QCOMPARE(p.bands[6].kind, BandKind::GroupFooter);
    // Índice: página e grupos.
    QCOMPARE(r.outline.size(), 4);
    QCOMPARE(r.outline[1].level, 1);
    QCOMPARE(r.outline[1].title, u"Pessoa 0 (5 itens, 5,10)"_s);
}

void TestReportEngine::nestedGroups()
{
    // Grupo de fora por PESSOA, de dentro por NOME: o de dentro fecha quando
    // o de fora muda, mesmo com o mesmo NOME; rodapés do mais interno ao de fora.
    const ReportTemplate tpl = parse(uR"(
      <band type="group-header" height="5" condition="frxDBX.&quot;PESSOA&quot;"><text x="0" y="0" width="50" height="5">P[frxDBX."PESSOA"]</text></band>
      <band type="group-header" height="5" condition="frxDBX.&quot;NOME&quot;"><text x="0" y="0" width="50" height="5">N[frxDBX."NOME"]</text></band>
      <band type="data" dataset="frxDBX" height="5"><text x="0" y="0" width="50" height="5">[Line#]</text></band>
      <band type="group-footer" height="5"><text x="0" y="0" width="50" height="5">n[COUNT()]</text></band>
      <band type="group-footer" height="5"><text x="0" y="0" width="50" height="5">p[SUM(frxDBX."VALOR")]</text></band>
    )"_s);
    Dataset d = sales(0);
    const QList<QPair<int, QString>> keys{{1, u"a"_s}, {1, u"a"_s}, {1, u"b"_s}, {2, u"b"_s}, {2, u"b"_s}};
    for (const auto& k : keys)
        d.addRow({qint64(k.first), k.second, QVariant::fromValue(money(100)), QDate(2026, 1, 1), QVariant()});
    const PreparedReport r = ReportRenderer::renderAll(tpl, inputWith(d));
    QStringList seq;
    for (int i = 0; i < r.pages[0].bands.size(); ++i)
        seq << textsOf(r.pages[0], i).join(u'|');
    QCOMPARE(seq, (QStringList{u"P1"_s, u"Na"_s, u"1"_s, u"2"_s, u"n2"_s, u"Nb"_s, u"1"_s, u"n1"_s, u"p3,00"_s,
                               u"P2"_s, u"Nb"_s, u"1"_s, u"2"_s, u"n2"_s, u"p2,00"_s}));
}

void TestReportEngine::stretchGrowsBand()
{
    const ReportTemplate tpl = parse(uR"(
      <band type="data" dataset="frxDBX" height="5">
        <text x="0" y="0" width="40" height="5" wrap="true" stretch="true" frame="all">[frxDBX."OBS"]</text>
        <text x="40" y="0" width="20" height="5" frame="all">[frxDBX."NOME"]</text>
      </band>
    )"_s);
    Dataset d = sales(0);
    const QString longText = u"palavra "_s.repeated(30).trimmed();
    d.addRow({qint64(1), u"a"_s, QVariant::fromValue(money(1)), QDate(2026, 1, 1), longText});
    d.addRow({qint64(1), u"b"_s, QVariant::fromValue(money(1)), QDate(2026, 1, 1), u"curto"_s});
    const PreparedReport r = ReportRenderer::renderAll(tpl, inputWith(d));
    const Page& p = r.pages[0];
    QCOMPARE(p.bands.size(), 2);
    const Primitive& obs = p.primitives[0];
    QVERIFY(obs.lines.size() > 3);
    QCOMPARE(obs.lines.join(u' '), longText);   // nada perdido na quebra
    QVERIFY(p.bands[0].heightMm > 5 * 3);
    QCOMPARE(obs.rectMm.height(), p.bands[0].heightMm);
    // A célula vizinha com moldura acompanha a altura da linha.
    QCOMPARE(p.primitives[1].rectMm.height(), p.bands[0].heightMm);
    QCOMPARE(p.bands[1].topMm, p.bands[0].topMm + p.bands[0].heightMm);
    QCOMPARE(p.bands[1].heightMm, 5.0);
}

void TestReportEngine::keepTogetherMovesGroup()
{
    // Página útil 277 mm; 50 linhas de 5 mm do grupo 0 (250 mm + cabeçalho 6),
    // depois um grupo de 10 linhas (56 mm) que não cabe nos 21 mm restantes.
    const QString body = uR"(
      <band type="group-header" height="6" condition="frxDBX.&quot;PESSOA&quot;" %1>
        <text x="0" y="0" width="50" height="6">[frxDBX."PESSOA"]</text></band>
      <band type="data" dataset="frxDBX" height="5"><text x="0" y="0" width="50" height="5">[frxDBX."NOME"]</text></band>
    )"_s;
    Dataset d = sales(0);
    for (int i = 0; i < 60; ++i)
        d.addRow({qint64(i < 50 ? 0 : 1), u"n"_s, QVariant::fromValue(money(1)), QDate(2026, 1, 1), QVariant()});
    for (const bool keep : {false, true}) {
        const ReportTemplate tpl = parse(body.arg(keep ? u"keep-together=\"true\""_s : QString()));
        const PreparedReport r = ReportRenderer::renderAll(tpl, inputWith(d));
        QCOMPARE(r.pages.size(), 2);
        const int headersOnFirst = int(bandsOf(r.pages[0], BandKind::GroupHeader).size());
        QCOMPARE(headersOnFirst, keep ? 1 : 2);
        QCOMPARE(bandsOf(r.pages[1], BandKind::MasterData).size(), keep ? 10 : 7);
    }
}

void TestReportEngine::bandTallerThanPage()
{
    // Uma linha que estica além da página e uma faixa fixa maior que a folha:
    // cada uma vai, cortada, para uma página sua, e a renderização termina.
    const ReportTemplate tpl = parse(uR"(
      <band type="title" height="400"><text x="0" y="0" width="50" height="5">título</text></band>
      <band type="data" dataset="frxDBX" height="5">
        <text x="0" y="0" width="20" height="5" wrap="true" stretch="true">[frxDBX."OBS"]</text></band>
      <band type="page-footer" height="8"><text x="0" y="0" width="50" height="8">[Page#]/[TotalPages#]</text></band>
    )"_s);
    Dataset d = sales(0);
    d.addRow({qint64(1), u"a"_s, QVariant::fromValue(money(1)), QDate(2026, 1, 1), u"x "_s.repeated(2000)});
    d.addRow({qint64(1), u"b"_s, QVariant::fromValue(money(1)), QDate(2026, 1, 1), u"fim"_s});
    ReportRenderer renderer(tpl, inputWith(d));
    int steps = 0;
    while (!renderer.step(1))
        QVERIFY(++steps < 10);
    const PreparedReport& r = renderer.result();
    QCOMPARE(r.pages.size(), 3);
    for (const Page& p : r.pages)
        for (const BandInstance& b : p.bands)
            QVERIFY(b.topMm + b.heightMm <= 297 - 10 + 1e-6);
    QCOMPARE(bandsOf(r.pages[1], BandKind::MasterData).size(), 1);
    QCOMPARE(bandsOf(r.pages[2], BandKind::MasterData).size(), 1);
    QVERIFY(findText(r, u"3/3"_s));
}

void TestReportEngine::imagesAndLandscape()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(dir.filePath(u"logo.png"_s)));
    QByteArray photo;
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QBuffer buf(&photo);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    Dataset d(u"frxDBF"_s, {{u"FOTO"_s, FieldType::Blob}});
    d.addRow({photo});
    d.addRow({QByteArray()});
    ReportInput in;
    in.datasets = {d};
    const QString body = uR"(
      <band type="title" height="20"><image x="0" y="0" width="40" height="20" source="%1"/></band>
      <band type="data" dataset="frxDBF" height="10"><image x="0" y="0" width="10" height="10" source="[frxDBF.&quot;FOTO&quot;]"/></band>
    )"_s;
    const ReportTemplate tpl = parse(body.arg(u"logo.png"_s), u"<page orientation=\"landscape\"/>"_s);
    validateTemplate(tpl, in, dir.filePath(u"Rel.fr3"_s));
    const PreparedReport r = ReportRenderer::renderAll(tpl, in, dir.path());
    QCOMPARE(r.pages.size(), 1);
    const Page& p = r.pages[0];
    QCOMPARE(p.sizeMm, QSizeF(297, 210));
    QList<const Primitive*> images;
    for (const Primitive& pr : p.primitives)
        if (pr.kind == PrimitiveKind::Image)
            images << &pr;
    // Logo do arquivo, a foto da primeira linha; a linha sem foto não desenha nada.
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0]->image.size(), QSize(40, 20));
    QCOMPARE(images[1]->image.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(images[1]->value.toByteArray(), photo);
    QCOMPARE(p.bands.size(), 3);
    // Imagem de arquivo ausente: erro com o caminho, na conferência.
    const ReportTemplate missing = parse(body.arg(u"nada.png"_s));
    try {
        validateTemplate(missing, in, dir.filePath(u"Rel.fr3"_s));
        QFAIL("deveria falhar");
    } catch (const ReportError& e) {
        QVERIFY2(e.text().contains(dir.filePath(u"nada.png"_s)), qPrintable(e.text()));
    }
}

void TestReportEngine::invalidTemplates_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");
    QTest::newRow("xml quebrado") << QByteArray("<report version=\"1\">\n<page/>\n<band type=\"data\"\n</report>")
                                  << u"Formato de modelo de relatório não suportado: teste.fr3 (linha 4"_s;
    QTest::newRow("outro formato")
        << QByteArray("<?xml version=\"1.0\"?>\n<TfrxReport Version=\"6\"><TfrxReportPage/></TfrxReport>")
        << u"Formato de modelo de relatório não suportado: teste.fr3 (linha 2: o elemento principal é <TfrxReport>"_s;
    QTest::newRow("binário") << QByteArray("\x00\x01\x02PK\x03\x04", 8)
                             << u"Formato de modelo de relatório não suportado: teste.fr3 (linha"_s;
    QTest::newRow("versão") << QByteArray("<report version=\"2\"/>")
                            << u"Formato de modelo de relatório não suportado: teste.fr3 (linha 1: versão 2"_s;
    QTest::newRow("atributo errado") << QByteArray("<report version=\"1\">\n\n<band type=\"data\" dataset=\"x\" heigth=\"5\"/></report>")
                                     << u"Formato de modelo de relatório não suportado: teste.fr3 (linha 3: atributo heigth"_s;
    QTest::newRow("faixa desconhecida") << QByteArray("<report version=\"1\"><band type=\"detalhe\"/></report>")
                                        << u"tipo de faixa desconhecido \"detalhe\""_s;
}

void TestReportEngine::invalidTemplates()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    try {
        parseTemplate(xml, u"teste.fr3"_s);
        QFAIL("deveria falhar");
    } catch (const ReportError& e) {
        QVERIFY2(e.text().contains(expected), qPrintable(e.text()));
    }
}

void TestReportEngine::unknownNames_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    const QString dataBand = u"<band type=\"data\" dataset=\"frxDBX\" height=\"5\"><text x=\"0\" y=\"0\" width=\"9\" height=\"5\">%1</text></band>"_s;
    QTest::newRow("campo") << dataBand.arg(u"[frxDBX.\"NOMEX\"]"_s)
                           << u"Campo desconhecido no modelo de relatório /m/Rel.fr3: frxDBX.\"NOMEX\""_s;
    QTest::newRow("campo em agregado") << dataBand.arg(u"[SUM(&lt;frxDBX.\"VALORX\"&gt;)]"_s)
                                       << u"Campo desconhecido no modelo de relatório /m/Rel.fr3: frxDBX.\"VALORX\""_s;
    QTest::newRow("variável") << dataBand.arg(u"[PERIODO]"_s)
                              << u"Variável desconhecida no modelo de relatório /m/Rel.fr3: PERIODO"_s;
    QTest::newRow("conjunto do item") << dataBand.arg(u"[frxDBY.\"A\"]"_s)
                                      << u"Conjunto de dados desconhecido no modelo de relatório /m/Rel.fr3: frxDBY"_s;
    QTest::newRow("conjunto da faixa") << u"<band type=\"data\" dataset=\"frxDBZ\" height=\"5\"/>"_s
                                       << u"Conjunto de dados desconhecido no modelo de relatório /m/Rel.fr3: frxDBZ"_s;
    QTest::newRow("campo da empresa") << dataBand.arg(u"[frxDBEmpresa.\"LOGO\"]"_s)
                                      << u"Campo desconhecido no modelo de relatório /m/Rel.fr3: frxDBEmpresa.\"LOGO\""_s;
    QTest::newRow("sintaxe") << dataBand.arg(u"[IIF(1, 2)]"_s)
                             << u"Expressão inválida no modelo de relatório /m/Rel.fr3"_s;
    QTest::newRow("função") << dataBand.arg(u"[EXEC('rm')]"_s) << u"função desconhecida \"EXEC\""_s;
    QTest::newRow("rodapé solto") << u"<band type=\"title\" height=\"5\"/><band type=\"group-footer\" height=\"5\"/>"_s
                                  << u"Rodapé de grupo fora de lugar no modelo de relatório /m/Rel.fr3"_s;
}

void TestReportEngine::unknownNames()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    const ReportTemplate tpl = parse(body);
    try {
        validateTemplate(tpl, inputWith(sales(3)), u"/m/Rel.fr3"_s);
        QFAIL("deveria falhar");
    } catch (const ReportError& e) {
        QVERIFY2(e.text().contains(expected), qPrintable(e.text()));
    }
    // O renderizador recusa o mesmo modelo em vez de deixar em branco.
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportRenderer::renderAll(tpl, inputWith(sales(3))));
}

void TestReportEngine::missingFileAndFind()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(u"RelTicketVendido.fr3"_s);
    try {
        loadTemplateFile(missing);
        QFAIL("deveria falhar");
    } catch (const ReportError& e) {
        QCOMPARE(e.text(), u"Modelo de relatório não encontrado: "_s + missing);
    }
    QFile f(dir.filePath(u"relticketvendido.FR3"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(serializeTemplate(parse(kListing)));
    f.close();
    QCOMPARE(findTemplate(dir.path(), u"\\RelTicketVendido.fr3"_s), f.fileName());
    QCOMPARE(findTemplate(dir.path() + u'/', u"Outro.fr3"_s), dir.filePath(u"Outro.fr3"_s));
    const ReportJob job = prepareJob(dir.path(), u"\\RelTicketVendido.fr3"_s, inputWith(sales(2)));
    QCOMPARE(job.templatePath, f.fileName());
    QCOMPARE(ReportRenderer::renderAll(job.tpl, job.input, job.templateDir).pages.size(), 1);
}

void TestReportEngine::roundTrip()
{
    ReportTemplate tpl;
    tpl.title = u"Relatório \"teste\" & <cia>"_s;
    tpl.page.paper = QPageSize::Letter;
    tpl.page.orientation = QPageLayout::Landscape;
    tpl.page.marginsMm = QMarginsF(5, 7.5, 12, 15);
    tpl.page.defaultFont = FontSpec{u"DejaVu Sans"_s, 11.5, false, true};
    Band g;
    g.kind = BandKind::GroupHeader;
    g.name = u"Grupo"_s;
    g.condition = u"[frxDBX.\"PESSOA\"]"_s;
    g.keepTogether = true;
    Band d;
    d.kind = BandKind::MasterData;
    d.dataset = u"frxDBX"_s;
    d.heightMm = 4.25;
    ReportItem t;
    t.name = u"Valor"_s;
    t.rectMm = QRectF(1.5, 0, 30, 4.25);
    t.text = u"  linha 1\nlinha 2 [IIF(frxDBX.\"VALOR\" >= 0, 'a<b', \"x\")]  "_s;
    t.font = FontSpec{u"Liberation Serif"_s, 9, true, false, true};
    t.textColor = QColor(10, 20, 30);
    t.align = Qt::AlignRight | Qt::AlignBottom;
    t.wordWrap = true;
    t.stretch = true;
    t.frame = FrameSpec{true, false, true, true, 0.35, QColor(200, 0, 0)};
    t.fill = QColor(1, 2, 3, 128);
    t.format = DisplayFormat{FormatKind::Number, 3};
    ReportItem l;
    l.kind = ItemKind::Line;
    l.rectMm = QRectF(0, 4, 190, -2);
    l.lineWidthMm = 0.5;
    l.lineColor = Qt::blue;
    ReportItem rc;
    rc.kind = ItemKind::Rect;
    rc.rectMm = QRectF(0, 0, 10, 4);
    rc.fill = Qt::yellow;
    ReportItem im;
    im.kind = ItemKind::Image;
    im.rectMm = QRectF(0, 0, 20, 20);
    im.imageSource = u"logo.png"_s;
    im.keepAspect = false;
    d.items = {t, l, rc, im};
    Band f;
    f.kind = BandKind::GroupFooter;
    tpl.bands = {g, d, f};
    const QByteArray xml = serializeTemplate(tpl);
    const ReportTemplate back = parseTemplate(xml, u"rt.fr3"_s);
    QCOMPARE(back.bands.size(), 3);
    QCOMPARE(back.bands[1].items[0], t);
    QVERIFY(back == tpl);
    // E um modelo lido volta igual.
    const ReportTemplate listing = parse(kListing);
    QVERIFY(parseTemplate(serializeTemplate(listing), u"rt.fr3"_s) == listing);
}

void TestReportEngine::largeDatasetIsIncremental()
{
    // 100 mil tickets com as colunas do relatório de tickets.
    Dataset d(u"frxDBTicketVendido"_s, ticketFields());
    const int n = 100000;
    d.reserve(n);
    const QDateTime t0(QDate(2026, 3, 1), QTime(8, 0));
    const QStringList estados{u"PAGO"_s, u"ABERTO"_s, u"CANCELADO"_s};
    for (int i = 0; i < n; ++i)
        d.addRow({qint64(i + 1), estados[i % 3], t0.addSecs(i * 60), t0.addSecs(i * 60 + 1800),
                  QVariant::fromValue(Money::fromCents(500 + i % 1000)), u"Avulso"_s, t0.addSecs(i * 60 + 2000),
                  QVariant(), u"Carro"_s, u"ABC%1"_s.arg(i % 10000, 4, 10, QChar(u'0')), u"Dinheiro"_s, QVariant(),
                  QVariant::fromValue(Money()), u"Entrada 1"_s, u"Saída 1"_s});
    const ReportTemplate tpl = parse(uR"(
      <band type="title" height="15"><text x="0" y="0" width="190" height="8">[frxDBEmpresa."FANTASIA"]</text></band>
      <band type="column-header" height="5"><text x="0" y="0" width="20" height="5">Nº</text></band>
      <band type="data" dataset="frxDBTicketVendido" height="4.5">
        <text x="0" y="0" width="15" height="4.5">[frxDBTicketVendido."ID"]</text>
        <text x="15" y="0" width="32" height="4.5" format="datetime">[frxDBTicketVendido."ENTRADA_DATA_HORA"]</text>
        <text x="47" y="0" width="32" height="4.5" format="datetime">[frxDBTicketVendido."PAGTO_DATA_HORA"]</text>
        <text x="79" y="0" width="32" height="4.5" format="datetime">[frxDBTicketVendido."SAIDA_DATA_HORA"]</text>
        <text x="111" y="0" width="18" height="4.5">[frxDBTicketVendido."PLACA_VEICULO"]</text>
        <text x="129" y="0" width="20" height="4.5">[frxDBTicketVendido."DESC_TIPO_VEICULO"]</text>
        <text x="149" y="0" width="20" height="4.5">[frxDBTicketVendido."FORMA_PAGAMENTO"]</text>
        <text x="169" y="0" width="21" height="4.5" format="currency" align="right">[frxDBTicketVendido."PAGTO_VALOR"]</text>
      </band>
      <band type="summary" height="6"><text x="100" y="0" width="90" height="6" format="currency">Total: [SUM(&lt;frxDBTicketVendido."PAGTO_VALOR"&gt;)]</text></band>
      <band type="page-footer" height="6"><text x="0" y="0" width="190" height="6">Página [Page#] de [TotalPages#]</text></band>
    )"_s);
    ReportInput in = inputWith(std::move(d));
    const qint64 before = memoryKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    ReportRenderer renderer(tpl, in);
    renderer.step(1);
    const qint64 firstPage = timer.elapsed();
    QCOMPARE(renderer.result().pages.size(), 1);
    QVERIFY(!renderer.result().complete);
    QVERIFY2(firstPage < 300 * kLentidao, qPrintable(u"primeira página em %1 ms"_s.arg(firstPage)));
    QVERIFY(renderer.rowsDone() > 0 && renderer.rowsDone() < 100);
    QCOMPARE(renderer.rowsTotal(), n);
    while (!renderer.step(200)) {
    }
    const qint64 all = timer.elapsed();
    const PreparedReport& r = renderer.result();
    QVERIFY(r.complete);
    QCOMPARE(renderer.rowsDone(), n);
    QVERIFY2(all < 6000 * kLentidao, qPrintable(u"renderização em %1 ms"_s.arg(all)));
    const QString last = u"Página %1 de %1"_s.arg(r.pages.size());
    bool foundLast = false;
    for (const Primitive& p : r.pages.last().primitives)
        foundLast = foundLast || p.text() == last;
    QVERIFY(foundLast);
    qint64 cents = 0;
    for (int i = 0; i < n; ++i)
        cents += 500 + i % 1000;
    QVERIFY(findText(r, u"Total: R$ "_s + Money::fromCents(cents).toBR()));
    // Memória: o pico do processo (dados + páginas), com folga para a exportação.
    const qint64 peak = memoryKb("VmHWM:");
    qInfo("memória: %lld MB antes, pico %lld MB; %lld ms; %d páginas", before / 1024, peak / 1024, all,
          int(r.pages.size()));
    if (peak > 0)
        QVERIFY2(peak < 400 * 1024 * kMemoria, "pico de memória acima de 400 MB");
}

QTEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"
