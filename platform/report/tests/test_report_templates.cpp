// Os modelos que acompanham o sistema (reports/templates): cada um é lido e
// conferido contra os conjuntos, campos e variáveis que a sua janela entrega,
// e renderizado com algumas linhas. Um modelo padrão nunca cita um campo que
// não existe.
#include "platform/report/tests/TicketFields.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplateIO.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace report;

namespace {

const QString kTemplates = QStringLiteral(QUILVEX_REPORT_TEMPLATES);

using T = FieldType;
struct Spec {
    const char* file;
    const char* dataset;
    QList<Field> fields;
    QStringList variables;
    QStringList shownVariables;       // as que o modelo mostra no título
    QStringList totals;               // campos de dinheiro com total em reais
};

QList<Field> fields(std::initializer_list<std::pair<const char*, T>> list)
{
    QList<Field> out;
    for (const auto& [n, t] : list)
        out.append({QString::fromLatin1(n), t});
    return out;
}

const QStringList kTicketVars{u"DATA_INI"_s, u"DATA_FIM"_s, u"EQUIPAMENTO"_s, u"TIPO_VEICULO"_s,
                              u"RECEBIDOPOR"_s, u"FILTRARPOR"_s, u"ENTRADAMANUAL"_s};

const QList<Field> kTicketFields = ticketFields();

// O que cada janela entrega a cada modelo.
QList<Spec> specs()
{
    const QStringList period{u"DATA_INI"_s, u"DATA_FIM"_s};
    const QList<Field> produto = fields({{"ID", T::Integer}, {"CODIGO", T::Text}, {"DESCRICAO", T::Text},
                                         {"VALOR_VENDA", T::Money}, {"ESTOQUE", T::Float}, {"ATIVO", T::Text},
                                         {"CRIACAO_USU_ID", T::Integer}, {"CRIACAO_DATA", T::DateTime},
                                         {"ALTERACAO_USU_ID", T::Integer}, {"ALTERACAO_DATA", T::DateTime}});
    return {
        {"RelMovCaixa.fr3", "frxDBMovCaixa",
         fields({{"ID_CAIXA", T::Integer}, {"ID_INICIA", T::Integer}, {"DATA", T::DateTime}, {"DESCRICAO", T::Text},
                 {"CREDITO", T::Money}, {"DEBITO", T::Money}, {"TICKET_ID", T::Integer},
                 {"CONTA_RECEBER_ID", T::Integer}, {"ORIGEM", T::Integer}, {"USUARIO_ID", T::Integer},
                 {"NOME_USUARIO", T::Text}, {"TIPO_ORIGEM", T::Text}, {"TIPO_VEICULO", T::Text},
                 {"FORMA_PAGAMENTO", T::Text}}),
         period, period, {u"CREDITO"_s, u"DEBITO"_s}},
        {"RelFluxoCaixa.fr3", "frxDBFluxoCaixa",
         fields({{"ID", T::Integer}, {"DEBITO", T::Money}, {"PESSOA_ID", T::Integer}, {"VENCIMENTO", T::Date},
                 {"CREDITO", T::Money}, {"OBSERVACAO", T::Text}, {"QUITADO", T::Integer},
                 {"FORMA_PAGAMENTO", T::Text}, {"NOME", T::Text}, {"PAGTO_DATA", T::Date},
                 {"PAGTO_VALOR", T::Money}}),
         period + QStringList{u"TIPO"_s}, period + QStringList{u"TIPO"_s},
         {u"CREDITO"_s, u"DEBITO"_s, u"PAGTO_VALOR"_s}},
        {"RelAcessos.fr3", "frxDBAcessoEquipamento",
         fields({{"ID_LOG", T::Integer}, {"DATA", T::DateTime}, {"DESC_EQUIPAMENTO", T::Text},
                 {"NOME_PESSOA", T::Text}, {"ENT_SAI", T::Text}, {"EVENTO", T::Text}, {"IDENTIFICADOR", T::Text},
                 {"MOTIVO_RECUSADO", T::Text}, {"RECUSOU", T::Integer}, {"FOTO", T::Integer}}),
         period + QStringList{u"EQUIPAMENTO"_s, u"PESSOA"_s, u"RECUSADO"_s},
         period + QStringList{u"EQUIPAMENTO"_s, u"PESSOA"_s, u"RECUSADO"_s}, {}},
        {"RelContaReceber.fr3", "frxDBContaReceber",
         fields({{"ID", T::Integer}, {"ID_SERVICO", T::Integer}, {"ID_PRODUTO", T::Integer},
                 {"PESSOA_ID", T::Integer}, {"VENCIMENTO", T::Date}, {"VALOR", T::Money}, {"OBSERVACAO", T::Text},
                 {"QUITADO", T::Integer}, {"QUANTIDADE", T::Float}, {"NUMERO_RECIBO", T::Integer},
                 {"NOME_USUARIO", T::Text}, {"SERVICO", T::Text}, {"PRODUTO", T::Text},
                 {"FORMA_PAGAMENTO", T::Text}, {"NOME", T::Text}, {"PAGTO_DATA", T::Date},
                 {"PAGTO_VALOR", T::Money}}),
         period + QStringList{u"USUARIO"_s, u"PRODUTO"_s, u"SERVICO"_s, u"PESSOA"_s, u"FILTRARPOR"_s},
         period + QStringList{u"USUARIO"_s, u"PRODUTO"_s, u"SERVICO"_s, u"PESSOA"_s, u"FILTRARPOR"_s},
         {u"VALOR"_s, u"PAGTO_VALOR"_s}},
        {"RelTicketVendido.fr3", "frxDBTicketVendido", kTicketFields, kTicketVars, kTicketVars,
         {u"PAGTO_VALOR"_s, u"DESCONTO"_s}},
        {"RelMovimentacaoEstoque.fr3", "frxDBMovProduto",
         fields({{"ID_PRODUTO", T::Integer}, {"CODIGO", T::Text}, {"DESCRICAO", T::Text}, {"QUANTIDADE", T::Float},
                 {"DATA", T::DateTime}, {"OBS", T::Text}}),
         period + QStringList{u"PRODUTO"_s}, period + QStringList{u"PRODUTO"_s}, {}},
        // "Estoque" lista todos os produtos ativos: período e produto não se aplicam.
        {"RelEstoqueProduto.fr3", "frxDBEstoque", produto, period + QStringList{u"PRODUTO"_s}, {}, {}},
        {"EstoqueProduto.fr3", "frxDBEstoqueProduto",
         fields({{"ID", T::Integer}, {"DATA", T::DateTime}, {"QUANTIDADE", T::Float}, {"VALOR_UNITARIO", T::Money},
                 {"OBS", T::Text}, {"PRODUTO_ID", T::Integer}, {"PESSOA_ID", T::Integer},
                 {"CRIACAO_USU_ID", T::Integer}, {"CRIACAO_DATA", T::DateTime}, {"ALTERACAO_USU_ID", T::Integer},
                 {"ALTERACAO_DATA", T::DateTime}}),
         {u"PRODUTO"_s}, {u"PRODUTO"_s}, {}},
        {"RelatorioContaReceber.fr3", "frxDBContaReceber",
         fields({{"ID", T::Integer}, {"VENCIMENTO", T::Date}, {"VALOR", T::Money}, {"OBSERVACAO", T::Text},
                 {"QUITADO", T::Integer}, {"DESCRICAO", T::Text}, {"PAGTO_VALOR", T::Money},
                 {"PAGTO_DATA", T::Date}, {"PESSOA_ID", T::Integer}, {"SERVICO_ID", T::Integer},
                 {"PRODUTO_ID", T::Integer}}),
         {u"PERIODO"_s, u"PESSOA"_s}, {u"PERIODO"_s, u"PESSOA"_s}, {u"VALOR"_s, u"PAGTO_VALOR"_s}},
        {"ReciboContaReceber.fr3", "frxDBRecibo",
         fields({{"PESSOA_ID", T::Integer}, {"NOME_PESSOA", T::Text}, {"REFERENTE", T::Text},
                 {"TIPO_PAGAMENTO", T::Text}, {"VENCIMENTO", T::Date}, {"PAGAMENTO", T::Date},
                 {"VALOR_PAGO", T::Money}, {"DATA_EXTENSO", T::Text}, {"VALOR_EXTENSO", T::Text},
                 {"VALOR_TOTAL", T::Money}}),
         {}, {}, {}},
        {"RelatorioContaPagar.fr3", "frxDBContaPagar",
         fields({{"ID", T::Integer}, {"PESSOA_ID", T::Integer}, {"OBSERVACAO", T::Text}, {"PREVISAO_DATA", T::Date},
                 {"PREVISAO_VALOR", T::Money}, {"PAGTO_TIPO", T::Integer}, {"VALOR_TOTAL", T::Money},
                 {"VENCIMENTO", T::Date}, {"MULTA", T::Money}, {"JUROS", T::Money}, {"DESCONTO", T::Money},
                 {"QUITADO", T::Integer}, {"ALTERACAO_USU_ID", T::Integer}, {"ALTERACAO_DATA", T::DateTime},
                 {"pFormaPag", T::Text}}),
         {u"PERIODO"_s}, {u"PERIODO"_s}, {u"PREVISAO_VALOR"_s, u"VALOR_TOTAL"_s}},
    };
}

QVariant sample(const Field& f, int row)
{
    switch (f.type) {
    case T::Text: return u"%1 %2"_s.arg(f.name.toLower()).arg(row + 1);
    case T::Integer: return qint64(row % 2);
    case T::Float: return 1.5 * (row + 1);
    case T::Money: return QVariant::fromValue(Money::fromCents(100000 * (row + 1) + 25));
    case T::Date: return QDate(2026, 3, 1 + row);
    case T::DateTime: return QDateTime(QDate(2026, 3, 1 + row), QTime(8, 30));
    case T::Time: return QTime(8, 30);
    case T::Blob: return QByteArray();
    }
    return {};
}

Dataset company()
{
    Dataset d = companyDatasetShape();
    QVariantList row;
    for (const Field& f : d.fields())
        row << (f.name == u"FANTASIA" ? QVariant(u"Estacionamento Central"_s)
                : f.name == u"CIDADE" ? QVariant(u"Curitiba"_s) : sample(f, 0));
    d.addRow(row);
    return d;
}

QStringList allTexts(const PreparedReport& r)
{
    QStringList out;
    for (const Page& p : r.pages)
        for (const Primitive& pr : p.primitives)
            if (pr.kind == PrimitiveKind::Text)
                out << pr.lines.join(u' ');   // o texto quebrado volta a uma linha
    return out;
}

} // namespace

class TestReportTemplates : public QObject {
    Q_OBJECT

private slots:
    void everyDefaultIsThere();
    void loadsAndRenders_data();
    void loadsAndRenders();
    void receiptIsOnePage();
    void readmeExample();
    void tickets100k();
};

void TestReportTemplates::everyDefaultIsThere()
{
    QStringList expected;
    for (const Spec& s : specs())
        expected << QString::fromLatin1(s.file);
    QStringList found = QDir(kTemplates).entryList({u"*.fr3"_s}, QDir::Files);
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

void TestReportTemplates::loadsAndRenders_data()
{
    QTest::addColumn<int>("index");
    const QList<Spec> all = specs();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].file) << i;
}

void TestReportTemplates::loadsAndRenders()
{
    QFETCH(int, index);
    const Spec spec = specs().at(index);
    const int rows = 3;
    Dataset d(QString::fromLatin1(spec.dataset), spec.fields);
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        for (const Field& f : spec.fields)
            values << sample(f, r);
        d.addRow(values);
    }
    ReportInput in;
    in.datasets = {d, company()};
    in.now = QDateTime(QDate(2026, 3, 15), QTime(9, 0));
    for (const QString& v : spec.variables)
        in.setVariable(v, u"valor de "_s + v + u" (D'Ávila)"_s);
    // Nome do arquivo como a janela pede ("\Rel....fr3"), em outra caixa.
    const ReportJob job = prepareJob(kTemplates, u"\\"_s + QString::fromLatin1(spec.file).toLower(), in);
    QCOMPARE(job.tpl.page.paper, QPageSize::A4);
    QVERIFY(!job.tpl.title.isEmpty());
    // O modelo volta igual depois de gravado (o designer grava assim).
    QVERIFY(parseTemplate(serializeTemplate(job.tpl), job.templatePath) == job.tpl);

    const PreparedReport r = ReportRenderer::renderAll(job.tpl, job.input, job.templateDir);
    QVERIFY(r.complete);
    QCOMPARE(r.pages.size(), 1);
    const QStringList texts = allTexts(r);
    const QString all = texts.join(u'\n');
    QVERIFY2(all.contains(u"Estacionamento Central"_s), "empresa no título");
    for (const QString& v : spec.shownVariables)
        QVERIFY2(all.contains(u"valor de "_s + v + u" (D'Ávila)"_s), qPrintable(v));
    int dataRows = 0;
    for (const BandInstance& b : r.pages[0].bands)
        dataRows += b.kind == BandKind::MasterData ? 1 : 0;
    QCOMPARE(dataRows, rows);
    for (const QString& f : spec.totals) {
        Money sum;
        for (int r2 = 0; r2 < rows; ++r2)
            sum += d.value(r2, d.fieldIndex(f)).value<Money>();
        QVERIFY2(all.contains(u"R$ "_s + sum.toBR()), qPrintable(f + u": R$ "_s + sum.toBR()));
    }
    if (QString::fromLatin1(spec.file) != u"ReciboContaReceber.fr3")
        QVERIFY2(texts.contains(u"Página 1 de 1"_s), "rodapé com página N de M");
    QVERIFY(!all.contains(u'…'));

    // Sem linhas: uma página, totais zerados.
    ReportInput empty = job.input;
    empty.setDataset(Dataset(d.name(), d.fields()));
    const PreparedReport e = ReportRenderer::renderAll(job.tpl, empty, job.templateDir);
    QCOMPARE(e.pages.size(), 1);
    const QString none = allTexts(e).join(u'\n');
    for (const QString& f : spec.totals)
        QVERIFY2(none.contains(u"R$ 0,00"_s), qPrintable(f));
}

void TestReportTemplates::receiptIsOnePage()
{
    const Spec spec = specs().at(9);
    QCOMPARE(QString::fromLatin1(spec.file), u"ReciboContaReceber.fr3"_s);
    Dataset d(QString::fromLatin1(spec.dataset), spec.fields);
    const Money total = Money::fromCents(1234567 * 3);
    for (int r = 0; r < 3; ++r)
        d.addRow({qint64(7), u"Maria D'Ávila"_s, u"Mensalidade %1/2026"_s.arg(r + 1), u"Dinheiro"_s,
                  QDate(2026, 1 + r, 10), QDate(2026, 1 + r, 9), QVariant::fromValue(Money::fromCents(1234567)),
                  u"15 de Março de 2026"_s, u"Trinta e Sete Mil e Trinta e Sete Reais e Um Centavo"_s,
                  QVariant::fromValue(total)});
    ReportInput in;
    in.datasets = {d, company()};
    const ReportJob job = prepareJob(kTemplates, u"ReciboContaReceber.fr3"_s, in);
    const PreparedReport r = ReportRenderer::renderAll(job.tpl, job.input, job.templateDir);
    QCOMPARE(r.pages.size(), 1);
    const QString all = allTexts(r).join(u'\n');
    QVERIFY(all.contains(u"R$ 37.037,01"_s));
    QVERIFY(all.contains(u"Trinta e Sete Mil e Trinta e Sete Reais e Um Centavo"_s));
    QVERIFY(all.contains(u"Curitiba, 15 de Março de 2026."_s));
    QVERIFY(all.contains(u"Maria D'Ávila"_s));
    // Linha da assinatura no resumo.
    bool signature = false;
    const Page& p = r.pages[0];
    for (const Primitive& pr : p.primitives)
        signature = signature || (pr.kind == PrimitiveKind::Line && p.bands[pr.band].kind == BandKind::Summary);
    QVERIFY(signature);
}

void TestReportTemplates::readmeExample()
{
    // O exemplo da documentação é um modelo válido e faz o que diz.
    QFile f(QStringLiteral(QUILVEX_README));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype section = text.indexOf(u"## Modelos de relatório"_s);
    QVERIFY(section >= 0);
    const qsizetype begin = text.indexOf(u"```xml\n"_s, section);
    const qsizetype end = text.indexOf(u"```"_s, begin + 6);
    QVERIFY(begin > 0 && end > begin);
    const ReportTemplate tpl = parseTemplate(text.mid(begin + 7, end - begin - 7).toUtf8(), u"README.md"_s);
    Dataset d(u"frxDBContaReceber"_s, fields({{"PESSOA_ID", T::Integer}, {"VENCIMENTO", T::Date},
                                               {"DESCRICAO", T::Text}, {"QUITADO", T::Integer},
                                               {"VALOR", T::Money}}));
    for (int i = 0; i < 5; ++i)
        d.addRow({qint64(i < 3 ? 1 : 2), QDate(2026, 3, 1 + i), u"Mensalidade"_s, qint64(i % 2),
                  QVariant::fromValue(Money::fromCents(1000 * (i + 1)))});
    ReportInput in;
    in.datasets = {d, company()};
    in.setVariable(u"PERIODO"_s, u"Período : 01/03/2026 até 31/03/2026"_s);
    validateTemplate(tpl, in, u"README.md"_s);
    const PreparedReport r = ReportRenderer::renderAll(tpl, in);
    const QStringList texts = allTexts(r);
    QVERIFY(texts.contains(u"Pessoa 1 (3 contas)"_s));
    QVERIFY(texts.contains(u"Total da pessoa: R$ 60,00"_s));
    QVERIFY(texts.contains(u"Total da pessoa: R$ 90,00"_s));
    QVERIFY(texts.contains(u"Total geral: R$ 150,00"_s));
    QVERIFY(texts.contains(u"Mensalidade (quitada)"_s));
    QVERIFY(texts.contains(u"Página 1 de 1"_s));
}

void TestReportTemplates::tickets100k()
{
    // O relatório de tickets com 100 mil linhas: primeira página logo, o
    // resto em poucos segundos e o total exato.
    const int n = 100000;
    Dataset d(u"frxDBTicketVendido"_s, kTicketFields);
    d.reserve(n);
    const QDateTime t0(QDate(2026, 3, 1), QTime(7, 0));
    for (int i = 0; i < n; ++i)
        d.addRow({qint64(i + 1), u"PAGO"_s, t0.addSecs(i * 30), t0.addSecs(i * 30 + 1700),
                  QVariant::fromValue(Money::fromCents(700 + i % 500)), u"Avulso"_s, t0.addSecs(i * 30 + 1800),
                  QVariant(), u"Carro"_s, u"AB%1"_s.arg(i, 6, 10, QChar(u'0')), u"Dinheiro"_s, QVariant(),
                  QVariant::fromValue(Money()), u"Entrada"_s, u"Saída"_s});
    ReportInput in;
    in.datasets = {d, company()};
    for (const QString& v : kTicketVars)
        in.setVariable(v, QString());
    const ReportJob job = prepareJob(kTemplates, u"RelTicketVendido.fr3"_s, in);
    QElapsedTimer t;
    t.start();
    ReportRenderer renderer(job.tpl, job.input, job.templateDir);
    renderer.step(1);
    const qint64 first = t.elapsed();
    QVERIFY2(first < 300, qPrintable(u"primeira página em %1 ms"_s.arg(first)));
    while (!renderer.step(100)) {
    }
    const qint64 all = t.elapsed();
    QVERIFY2(all < 6000, qPrintable(u"%1 ms"_s.arg(all)));
    const PreparedReport& r = renderer.result();
    qint64 cents = 0;
    for (int i = 0; i < n; ++i)
        cents += 700 + i % 500;
    const QStringList texts = allTexts(r);
    QVERIFY(texts.contains(u"R$ "_s + Money::fromCents(cents).toBR()));
    QVERIFY(texts.contains(u"Registros: 100000"_s));
    QVERIFY(texts.contains(u"Página %1 de %1"_s.arg(r.pages.size())));
    qInfo("%d páginas em %lld ms (primeira em %lld ms)", int(r.pages.size()), all, first);
}

QTEST_MAIN(TestReportTemplates)
#include "test_report_templates.moc"
