#include "platform/report/tests/TicketFields.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplateIO.h"
#include "tests/support/RecordingDialogs.h"

#include <QFile>
#include <QGraphicsView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace report;

namespace {

// O conjunto do relatório de tickets com as colunas do procedimento e três linhas.
ReportInput ticketInput()
{
    Dataset ds(u"frxDBTicketVendido"_s, ticketFields());
    const QDateTime t0(QDate(2026, 3, 15), QTime(9, 30), Qt::UTC);
    for (int i = 1; i <= 3; ++i)
        ds.addRow({qint64(i), u"SAIU"_s, t0.addSecs(i * 600), t0.addSecs(i * 600 + 3600),
                   QVariant::fromValue(Money::fromCents(1000 + i)), u"TARIFA PADRÃO"_s, t0.addSecs(i * 600 + 3900),
                   QString(), u"CARRO"_s, u"ABC1D2%1"_s.arg(i), u"Dinheiro"_s, u"OBSERVACAO-%1"_s.arg(i),
                   QVariant::fromValue(Money()), u"ENTRADA"_s, u"SAIDA"_s});
    ReportInput in;
    in.datasets.append(ds);
    Dataset empresa = companyDatasetShape();
    QVariantList row;
    for (const Field& f : empresa.fields())
        row.append(f.type == FieldType::Text ? QVariant(u"EMPRESA"_s) : QVariant());
    empresa.addRow(row);
    in.datasets.append(empresa);
    for (const QString& v : {u"DATA_INI"_s, u"DATA_FIM"_s, u"EQUIPAMENTO"_s, u"TIPO_VEICULO"_s, u"RECEBIDOPOR"_s,
                             u"FILTRARPOR"_s, u"ENTRADAMANUAL"_s})
        in.variables.append({v, v == u"FILTRARPOR"_s ? u"Filtrado : DATA ENTRADA"_s : QString()});
    in.now = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    return in;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int firstMaster(const ReportTemplate& t)
{
    for (int i = 0; i < t.bands.size(); ++i)
        if (t.bands[i].kind == BandKind::MasterData)
            return i;
    return -1;
}

// Posição x (mm) da primitiva de texto da linha 0 de dados que mostra `text`.
double xOfText(const PreparedReport& r, const QString& text)
{
    for (const Page& p : r.pages)
        for (const Primitive& pr : p.primitives)
            if (pr.kind == PrimitiveKind::Text && pr.text() == text)
                return pr.rectMm.x();
    return -1;
}

}  // namespace

class TestReportDesigner : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_original;

private Q_SLOTS:
    void init()
    {
        m_path = m_dir.path() + u"/RelTicketVendido.fr3"_s;
        QFile::remove(m_path);
        QFile::remove(m_path + u".bak"_s);
        QVERIFY(QFile::copy(QStringLiteral(QUILVEX_TEMPLATES_DIR) + u"/RelTicketVendido.fr3"_s, m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_original = readAll(m_path);
    }

    // Mover um item 5 mm com as setas, acrescentar um campo pela árvore de
    // dados, salvar, ler de novo e renderizar: as duas mudanças aparecem; o
    // anterior fica no .bak; desfazer tudo volta ao modelo original.
    void moveAddSaveReloadRender()
    {
        RecordingDialogs dialogs;
        ReportDesigner des(dialogs);
        const ReportInput in = ticketInput();
        QVERIFY(des.openTemplate(m_path, in));
        const ReportTemplate before = des.currentTemplate();
        const int master = firstMaster(before);
        QVERIFY(master >= 0);
        QVERIFY(!before.bands[master].items.isEmpty());
        const ReportItem moved = before.bands[master].items.first();
        const PreparedReport r0 = ReportRenderer::renderAll(before, in, m_dir.path());

        des.show();
        QVERIFY(QTest::qWaitForWindowExposed(&des));
        des.setSelection({ItemRef{master, 0}});
        auto* view = des.findChild<QGraphicsView*>(u"viewPagina"_s);
        QVERIFY(view);
        view->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(des.currentTemplate().bands[master].items.first().rectMm.x(), moved.rectMm.x() + 5);
        QCOMPARE(des.undoStack()->count(), 1);   // as setas seguidas são um só passo


        // O campo OBS pela árvore: duplo clique solta na faixa do item escolhido.
        auto* tree = des.findChild<QTreeWidget*>(u"treeDados"_s);
        QVERIFY(tree);
        const QList<QTreeWidgetItem*> found = tree->findItems(u"OBS"_s, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        Q_EMIT tree->itemDoubleClicked(found.first(), 0);
        const QList<ReportItem>& items = des.currentTemplate().bands[master].items;
        QCOMPARE(items.size(), before.bands[master].items.size() + 1);
        QCOMPARE(items.last().text, u"[frxDBTicketVendido.\"OBS\"]"_s);
        QVERIFY(des.isModified());

        QVERIFY(des.save());
        QVERIFY(!des.isModified());
        QCOMPARE(readAll(m_path + u".bak"_s), m_original);

        const ReportTemplate reread = loadTemplateFile(m_path);
        QCOMPARE(reread, des.currentTemplate());
        const PreparedReport r1 = ReportRenderer::renderAll(reread, in, m_dir.path());
        QVERIFY(xOfText(r1, u"OBSERVACAO-1"_s) >= 0);
        QVERIFY(xOfText(r0, u"OBSERVACAO-1"_s) < 0 || xOfText(r0, u"OBSERVACAO-1"_s) != xOfText(r1, u"OBSERVACAO-1"_s));
        // O item movido sai 5 mm à direita em toda linha de dados.
        int movedSeen = 0;
        for (int p = 0; p < qMin(r0.pages.size(), r1.pages.size()); ++p) {
            const Page& a = r0.pages[p];
            const Page& b = r1.pages[p];
            for (const Primitive& pa : a.primitives) {
                if (pa.band < 0 || a.bands[pa.band].kind != BandKind::MasterData || pa.text().isEmpty())
                    continue;
                for (const Primitive& pb : b.primitives)
                    if (pb.band >= 0 && b.bands[pb.band].kind == BandKind::MasterData && pb.text() == pa.text()
                        && std::abs(pb.rectMm.y() - pa.rectMm.y()) < 0.01
                        && std::abs(pb.rectMm.x() - pa.rectMm.x() - 5) < 0.01)
                        ++movedSeen;
            }
        }
        QVERIFY(movedSeen >= 3);

        while (des.undoStack()->canUndo())
            des.undoStack()->undo();
        QCOMPARE(des.currentTemplate(), before);
    }

    // Um XML que cita um campo que a janela não entrega: "Salvar" recusa com a
    // mensagem do problema e o arquivo fica byte a byte como estava.
    void xmlWithUnknownFieldIsRefused()
    {
        RecordingDialogs dialogs;
        ReportDesigner des(dialogs);
        QVERIFY(des.openTemplate(m_path, ticketInput()));
        ReportTemplate t = des.currentTemplate();
        const int master = firstMaster(t);
        ReportItem bad;
        bad.text = u"[frxDBTicketVendido.\"NAO_EXISTE\"]"_s;
        bad.rectMm = QRectF(0, 0, 20, 5);
        t.bands[master].items.append(bad);
        auto* tabs = des.findChild<QTabWidget*>(u"tabsDesigner"_s);
        tabs->setCurrentIndex(1);
        auto* xml = des.findChild<QPlainTextEdit*>(u"edtXml"_s);
        QVERIFY(xml->toPlainText().contains(u"<report"_s));   // a aba mostra o modelo atual
        des.setXmlText(QString::fromUtf8(serializeTemplate(t)));
        QVERIFY(!des.save());
        QVERIFY(dialogs.lastText().contains(u"NAO_EXISTE"_s));
        QCOMPARE(readAll(m_path), m_original);
        QVERIFY(!QFile::exists(m_path + u".bak"_s));

        // XML quebrado: a aba não aplica e o modelo fica como estava.
        dialogs.clear();
        des.setXmlText(u"<report version=\"1\"><page"_s);
        QVERIFY(!des.applyXml());
        QCOMPARE(dialogs.records.size(), 1);
        QCOMPARE(readAll(m_path), m_original);
    }

    // Fechar com alterações pergunta: "Cancelar" volta ao designer, "Não"
    // descarta sem gravar.
    void closeAsksAboutUnsavedChanges()
    {
        RecordingDialogs dialogs;
        ReportDesigner des(dialogs);
        QVERIFY(des.openTemplate(m_path, ticketInput()));
        des.show();
        des.setSelection({ItemRef{firstMaster(des.currentTemplate()), 0}});
        des.moveSelection(3, 0);
        dialogs.messageDlgAnswers = {mrCancel};
        des.close();
        QVERIFY(des.isVisible());
        dialogs.messageDlgAnswers = {mrNo};
        des.close();
        QVERIFY(!des.isVisible());
        QCOMPARE(readAll(m_path), m_original);
    }

    // Um modelo que ainda não existe começa com a folha padrão, e faixas e
    // itens novos vão para o lugar certo; salvo, lê de volta igual.
    void newTemplateStartsFromDefaults()
    {
        RecordingDialogs dialogs;
        ReportDesigner des(dialogs);
        const QString path = m_dir.path() + u"/Novo.fr3"_s;
        QFile::remove(path);
        QVERIFY(des.openTemplate(path, ticketInput()));
        const PageSettings& p = des.currentTemplate().page;
        QCOMPARE(p.paper, QPageSize::A4);
        QCOMPARE(p.orientation, QPageLayout::Portrait);
        QCOMPARE(p.marginsMm, QMarginsF(10, 10, 10, 10));
        QCOMPARE(p.defaultFont.family, u"Arial"_s);
        QCOMPARE(p.defaultFont.sizePx, 13.0);

        auto trigger = [&](const QString& name) {
            QAction* a = des.findChild<QAction*>(name);
            QVERIFY2(a, qPrintable(name));
            a->trigger();
        };
        trigger(u"actFaixa%1"_s.arg(int(BandKind::PageFooter)));
        trigger(u"actFaixa%1"_s.arg(int(BandKind::MasterData)));
        trigger(u"actFaixa%1"_s.arg(int(BandKind::ReportTitle)));
        const QList<Band>& bands = des.currentTemplate().bands;
        QCOMPARE(bands.size(), 3);
        QCOMPARE(bands[0].kind, BandKind::ReportTitle);
        QCOMPARE(bands[1].kind, BandKind::MasterData);
        QCOMPARE(bands[1].dataset, u"frxDBTicketVendido"_s);
        QCOMPARE(bands[2].kind, BandKind::PageFooter);
        des.selectBand(1);
        trigger(u"actTexto"_s);
        trigger(u"actRetangulo"_s);
        QCOMPARE(des.currentTemplate().bands[1].items.size(), 2);
        // Título, rodapé e dados não trocam de lugar entre si.
        des.selectBand(0);
        QVERIFY(!des.findChild<QAction*>(u"actFaixaAbaixo"_s)->isEnabled());
        QVERIFY(des.save());
        QCOMPARE(loadTemplateFile(path), des.currentTemplate());
    }
};

QTEST_MAIN(TestReportDesigner)
#include "test_report_designer.moc"
