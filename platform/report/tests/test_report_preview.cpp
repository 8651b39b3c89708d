#include "OutputFixture.h"
#include "OutputTestUtil.h"

#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplateIO.h"
#include "platform/widgets/Dialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace outputtest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Responde às caixas e diálogos da visualização sem janelas de verdade.
class FakeDialogs : public Dialogs {
public:
    QStringList infos, errors;
    QString nextFile;                                 // resposta dos diálogos de arquivo
    int fileDialogs = 0;
    QStringList fileCaptions;
    std::function<int(QDialog&)> onModal;             // outros diálogos (impressão, página)

    void info(const QString& t) override { infos << t; }
    void error(const QString& t) override { errors << t; }
    bool confirm(const QString&, const QString&, bool) override { return false; }
    int messageDlg(const QString& t, DlgKind, DlgButtons) override
    {
        infos << t;
        return mrOk;
    }
    int execModal(QDialog& d) override
    {
        if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
            ++fileDialogs;
            fileCaptions << fd->windowTitle();
            if (nextFile.isEmpty())
                return QDialog::Rejected;
            fd->selectFile(nextFile);
            return QDialog::Accepted;
        }
        return onModal ? onModal(d) : int(QDialog::Rejected);
    }
};

// Cinco folhas: as duas do relatório de tickets, repetidas.
PreparedReport fivePages()
{
    PreparedReport r = ticketsReport();
    const PreparedReport base = r;
    for (int i = 0; i < 3; ++i)
        r.pages.append(base.pages[i % 2]);
    r.outline.clear();
    return r;
}

// Modelo montado em código: título, linha de dados com a placa e o valor,
// rodapé com a página.
ReportTemplate ticketsTemplate(const QString& title = u"Relatório Tickets Vendidos"_s)
{
    ReportTemplate t;
    t.title = title;
    Band rt;
    rt.kind = BandKind::ReportTitle;
    rt.name = u"ReportTitle1"_s;
    rt.heightMm = 12;
    ReportItem ti;
    ti.name = u"Memo1"_s;
    ti.rectMm = QRectF(0, 0, 190, 10);
    ti.text = title;
    rt.items.append(ti);
    Band data;
    data.kind = BandKind::MasterData;
    data.name = u"MasterData1"_s;
    data.heightMm = 5;
    data.dataset = u"frxDBTicketVendido"_s;
    ReportItem placa;
    placa.name = u"Memo2"_s;
    placa.rectMm = QRectF(0, 0, 40, 5);
    placa.text = u"[frxDBTicketVendido.\"PLACA_VEICULO\"]"_s;
    data.items.append(placa);
    ReportItem valor;
    valor.name = u"Memo3"_s;
    valor.rectMm = QRectF(45, 0, 30, 5);
    valor.text = u"[frxDBTicketVendido.\"PAGTO_VALOR\"]"_s;
    valor.format.kind = FormatKind::Currency;
    valor.align = Qt::AlignRight | Qt::AlignVCenter;
    data.items.append(valor);
    Band pf;
    pf.kind = BandKind::PageFooter;
    pf.name = u"PageFooter1"_s;
    pf.heightMm = 6;
    ReportItem pg;
    pg.name = u"Memo4"_s;
    pg.rectMm = QRectF(100, 0, 90, 6);
    pg.text = u"Página [Page#] de [TotalPages#]"_s;
    pf.items.append(pg);
    t.bands = {rt, data, pf};
    return t;
}

ReportInput ticketsInput(int rows)
{
    Dataset d(u"frxDBTicketVendido"_s, {{u"PLACA_VEICULO"_s, FieldType::Text}, {u"PAGTO_VALOR"_s, FieldType::Money}});
    d.reserve(rows);
    for (int i = 0; i < rows; ++i)
        d.addRow({u"PLC%1"_s.arg(i, 4, 10, QLatin1Char('0')), QVariant::fromValue(Money::fromCents(100 + i))});
    ReportInput in;
    in.datasets.append(d);
    in.now = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
    return in;
}

template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qWarning("controle ausente: %s", name);
    return c;
}

int highlightPixels(QWidget* view)
{
    const QImage img = view->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            n += (qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 140) ? 1 : 0;
        }
    return n;
}

bool pageContains(const PreparedReport& r, int page, const QString& text)
{
    for (const Primitive& p : r.pages.value(page).primitives)
        if (p.kind == PrimitiveKind::Text && p.text().contains(text))
            return true;
    return false;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void controlsHaveNames()
    {
        ReportPreview w;
        for (const char* n : {"btnPrint", "btnOpen", "btnSave", "btnExportPdf", "btnExportXlsx", "btnExportDocx",
                              "btnQuickExport", "btnZoomIn", "btnZoomOut", "btnZoomPageWidth", "btnZoomWholePage",
                              "btnZoom100", "btnFind", "btnOutline", "btnPageSetup", "btnEdit", "btnFirst", "btnPrior",
                              "btnNext", "btnLast", "btnClose", "btnFindClose"})
            QVERIFY2(w.findChild<QToolButton*>(QString::fromLatin1(n)), n);
        QVERIFY(child<QSpinBox>(w, "edtPage"));
        QVERIFY(child<QLineEdit>(w, "edtFind"));
        QVERIFY(child<QPushButton>(w, "btnFindNext"));
        QVERIFY(child<QPushButton>(w, "btnCancel"));
        QVERIFY(child<QProgressBar>(w, "progressBar"));
        QVERIFY(child<QTreeWidget>(w, "treeOutline"));
        QVERIFY(child<QLabel>(w, "lblPageCount"));
        QVERIFY(child<QWidget>(w, "pageView"));
        // Legendas e dicas em português.
        QCOMPARE(child<QToolButton>(w, "btnPrint")->text(), u"Imprimir"_s);
        QVERIFY(child<QToolButton>(w, "btnPrint")->toolTip().contains(u"Ctrl+P"_s));
        // Sem relatório: nada a imprimir nem exportar.
        QVERIFY(!child<QToolButton>(w, "btnPrint")->isEnabled());
        QVERIFY(!child<QToolButton>(w, "btnExportPdf")->isEnabled());
    }

    void navigation()
    {
        ReportPreview w;
        w.setPrepared(fivePages());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* first = child<QToolButton>(w, "btnFirst");
        auto* prior = child<QToolButton>(w, "btnPrior");
        auto* next = child<QToolButton>(w, "btnNext");
        auto* last = child<QToolButton>(w, "btnLast");
        auto* box = child<QSpinBox>(w, "edtPage");
        QCOMPARE(child<QLabel>(w, "lblPageCount")->text(), u"de 5"_s);
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(!first->isEnabled() && !prior->isEnabled() && next->isEnabled() && last->isEnabled());

        next->click();
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(box->value(), 2);
        last->click();
        QCOMPARE(w.currentPage(), 4);
        QVERIFY(!next->isEnabled() && !last->isEnabled() && prior->isEnabled());
        prior->click();
        QCOMPARE(w.currentPage(), 3);
        first->click();
        QCOMPARE(w.currentPage(), 0);

        box->setValue(3);
        QCOMPARE(w.currentPage(), 2);
        box->setValue(99);   // limitado ao total
        QCOMPARE(w.currentPage(), 4);

        // Folha inteira à vista: PgUp/PgDn trocam de página.
        child<QToolButton>(w, "btnZoomWholePage")->click();
        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.currentPage(), 3);
        QTest::keyClick(&w, Qt::Key_PageDown);
        QTest::keyClick(&w, Qt::Key_PageDown);   // já na última: fica
        QCOMPARE(w.currentPage(), 4);

        // Folha maior que a janela: PgDn desce até o pé e só então passa de
        // página; PgUp volta ao pé da anterior.
        child<QToolButton>(w, "btnFirst")->click();
        child<QToolButton>(w, "btnZoom100")->click();
        w.resize(900, 500);
        QScrollBar* sb = child<QScrollArea>(w, "scrollPage")->verticalScrollBar();
        QTRY_VERIFY(sb->maximum() > 0);
        int presses = 0;
        while (w.currentPage() == 0 && presses < 50) {
            QTest::keyClick(&w, Qt::Key_PageDown);
            ++presses;
        }
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(presses > 1);
        QCOMPARE(sb->value(), 0);
        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(sb->value(), sb->maximum());
    }

    void findHighlightsAndMoves()
    {
        FakeDialogs dlg;
        ReportPreview w;
        w.setDialogs(&dlg);
        w.setPrepared(ticketsReport());
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* view = child<QWidget>(w, "pageView");
        auto* edt = child<QLineEdit>(w, "edtFind");
        QCOMPARE(highlightPixels(view), 0);

        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(child<QWidget>(w, "findBar")->isVisible());
        QVERIFY(edt->hasFocus());

        // Placa da segunda folha: vai para ela e realça.
        edt->setText(u"jkl4m56"_s);
        child<QPushButton>(w, "btnFindNext")->click();
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(highlightPixels(view) > 30);

        // "Página" está no rodapé das duas folhas: a próxima volta à primeira
        // depois da segunda.
        edt->setText(u"Página"_s);
        child<QPushButton>(w, "btnFindNext")->click();
        QCOMPARE(w.currentPage(), 1);
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(w.currentPage(), 0);
        QTest::keyClick(edt, Qt::Key_Return);
        QCOMPARE(w.currentPage(), 1);
        QVERIFY(dlg.infos.isEmpty());

        edt->setText(u"não existe no relatório"_s);
        child<QPushButton>(w, "btnFindNext")->click();
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(dlg.infos, QStringList{u"O texto \"não existe no relatório\" não foi encontrado."_s});
        QCOMPARE(highlightPixels(view), 0);
    }

    void zoomModes()
    {
        ReportPreview w;
        w.setPrepared(ticketsReport());
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* view = child<QWidget>(w, "pageView");
        auto* scroll = child<QScrollArea>(w, "scrollPage");
        const double pxPerMm = w.logicalDpiX() / 25.4;

        child<QToolButton>(w, "btnZoom100")->click();
        QCOMPARE(w.zoom(), 1.0);
        QVERIFY(qAbs(view->width() - 24 - 210 * pxPerMm) <= 1);
        child<QToolButton>(w, "btnZoomIn")->click();
        QCOMPARE(w.zoom(), 1.25);
        QVERIFY(qAbs(view->width() - 24 - 210 * pxPerMm * 1.25) <= 1);
        child<QToolButton>(w, "btnZoomOut")->click();
        child<QToolButton>(w, "btnZoomOut")->click();
        QCOMPARE(w.zoom(), 0.8);

        child<QToolButton>(w, "btnZoomPageWidth")->click();
        const double width = w.zoom();
        QVERIFY(view->width() <= scroll->viewport()->width());
        QVERIFY(view->width() >= scroll->viewport()->width() - 4);
        child<QToolButton>(w, "btnZoomWholePage")->click();
        const double whole = w.zoom();
        QVERIFY(whole < width);   // folha em pé numa janela larga
        QVERIFY(view->height() <= scroll->viewport()->height());

        // "Largura" acompanha a janela.
        child<QToolButton>(w, "btnZoomPageWidth")->click();
        w.resize(700, 700);
        QTRY_VERIFY(w.zoom() < width);
    }

    void outlineGoesToPage()
    {
        ReportPreview w;
        w.setPrepared(ticketsReport());
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* tree = child<QTreeWidget>(w, "treeOutline");
        QVERIFY(!tree->isVisible());
        child<QToolButton>(w, "btnOutline")->click();
        QVERIFY(tree->isVisible());
        QTest::qWait(20);   // o índice entra no layout
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(1)->text(0), u"Página 2"_s);
        QTreeWidgetItem* group = tree->topLevelItem(1)->child(0);
        QVERIFY(group);
        QCOMPARE(group->text(0), u"04/03/2026"_s);
        tree->scrollToItem(group);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(group).center());
        QCOMPARE(w.currentPage(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
        QCOMPARE(w.currentPage(), 0);

        // Sem índice no relatório: uma entrada por página.
        w.setPrepared(fivePages());
        QCOMPARE(tree->topLevelItemCount(), 5);
    }

    void escapeCloses()
    {
        ReportPreview w;
        w.setPrepared(ticketsReport());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void editButton()
    {
        const QString path = m_dir.filePath(u"RelTicketVendido.fr3"_s);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(serializeTemplate(ticketsTemplate()));
        }
        ReportPreview w;
        auto* edit = child<QToolButton>(w, "btnEdit");
        w.setReport(ticketsTemplate(), ticketsInput(3), path);
        w.waitUntilRendered();
        QVERIFY(!edit->isEnabled());   // sem função de edição

        QStringList calls;
        w.setEditHandler([&](const QString& p) {
            calls << p;
            // O "designer" muda o título e grava.
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(serializeTemplate(ticketsTemplate(u"Título Novo"_s)));
        });
        QVERIFY(edit->isEnabled());
        edit->click();
        QCOMPARE(calls, QStringList{path});
        w.waitUntilRendered();
        QVERIFY(pageContains(w.prepared(), 0, u"Título Novo"_s));

        // Relatório aberto de arquivo: não há modelo a editar.
        w.setPrepared(ticketsReport());
        QVERIFY(!edit->isEnabled());
        QVERIFY(!child<QToolButton>(w, "btnPageSetup")->isEnabled());
    }

    void rendersIncrementallyAndCancels()
    {
        ReportPreview w;
        w.setReport(ticketsTemplate(), ticketsInput(3000), {});
        // A primeira página já está pronta; o resto vem pelo laço de eventos.
        QVERIFY(w.prepared().pages.size() >= 1);
        QVERIFY(!w.renderingFinished());
        QVERIFY(child<QProgressBar>(w, "progressBar")->isVisibleTo(&w));
        QVERIFY(pageContains(w.prepared(), 0, u"PLC0000"_s));
        const qsizetype early = w.prepared().pages.size();
        QTRY_VERIFY_WITH_TIMEOUT(w.prepared().pages.size() > early, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w.renderingFinished(), 20000);
        const qsizetype total = w.prepared().pages.size();
        QVERIFY(total > 10);
        QCOMPARE(child<QLabel>(w, "lblPageCount")->text(), u"de %1"_s.arg(total));
        QVERIFY(pageContains(w.prepared(), 0, u"Página 1 de %1"_s.arg(total)));
        QVERIFY(!child<QProgressBar>(w, "progressBar")->isVisibleTo(&w));

        // Cancelar no meio: ficam as páginas feitas, marcadas incompletas.
        w.setReport(ticketsTemplate(), ticketsInput(100000), {});
        QVERIFY(!w.renderingFinished());
        child<QPushButton>(w, "btnCancel")->click();
        QVERIFY(w.renderingFinished());
        QVERIFY(!w.prepared().complete);
        QVERIFY(w.prepared().pages.size() >= 1);
        const qsizetype kept = w.prepared().pages.size();
        QTest::qWait(50);
        QCOMPARE(w.prepared().pages.size(), kept);
    }

    void renderErrorsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("campo desconhecido") << u"[frxDBTicketVendido.\"NAO_EXISTE\"]"_s << u"Campo desconhecido"_s;
        QTest::newRow("soma de texto") << u"[SUM(<frxDBTicketVendido.\"PLACA_VEICULO\">)]"_s << u"não é número"_s;
    }
    void renderErrorsShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        FakeDialogs dlg;
        ReportPreview w;
        w.setDialogs(&dlg);
        ReportTemplate tpl = ticketsTemplate();
        tpl.bands[1].items[0].text = text;
        w.setReport(tpl, ticketsInput(5), {});
        QTRY_VERIFY(w.renderingFinished());
        QCOMPARE(dlg.errors.size(), 1);
        QVERIFY2(dlg.errors.first().contains(message), qPrintable(dlg.errors.first()));
        // A janela continua de pé; sem páginas, nada a exportar.
        QVERIFY(!child<QToolButton>(w, "btnExportPdf")->isEnabled() || !w.prepared().pages.isEmpty());
        QVERIFY(child<QToolButton>(w, "btnClose")->isEnabled());
        // Um relatório bom depois do erro funciona normalmente.
        w.setReport(ticketsTemplate(), ticketsInput(5), {});
        w.waitUntilRendered();
        QVERIFY(pageContains(w.prepared(), 0, u"PLC0004"_s));
        QCOMPARE(dlg.errors.size(), 1);
    }

    void exportButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("ext");
        QTest::newRow("pdf") << u"btnExportPdf"_s << u"pdf"_s;
        QTest::newRow("xlsx") << u"btnExportXlsx"_s << u"xlsx"_s;
        QTest::newRow("docx") << u"btnExportDocx"_s << u"docx"_s;
    }
    void exportButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, ext);
        FakeDialogs dlg;
        ReportPreview w;
        w.setDialogs(&dlg);
        w.setReport(ticketsTemplate(), ticketsInput(120), {});   // ainda gerando
        const QString path = m_dir.filePath(u"exportado."_s + ext);
        QFile::remove(path);
        dlg.nextFile = path;
        child<QToolButton>(w, button.toLatin1().constData())->click();
        QCOMPARE(dlg.fileDialogs, 1);
        QVERIFY2(dlg.errors.isEmpty(), qPrintable(dlg.errors.join(u'\n')));
        QVERIFY(w.renderingFinished());   // exporta o relatório inteiro
        QVERIFY(QFileInfo(path).size() > 100);
        if (ext == u"pdf") {
            const QString text = run(u"pdftotext"_s, {path, u"-"_s});
            QVERIFY(text.contains(u"PLC0000"_s) && text.contains(u"PLC0119"_s));
        } else if (ext == u"xlsx") {
            QVERIFY(zipEntry(path, u"xl/worksheets/sheet1.xml"_s).contains("<v>1.19</v>") );
        } else {
            QVERIFY(zipEntry(path, u"word/document.xml"_s).contains("PLC0119"));
        }
        // Um segundo clique grava por cima, sem perguntar (só o diálogo de arquivo).
        child<QToolButton>(w, button.toLatin1().constData())->click();
        QCOMPARE(dlg.fileDialogs, 2);
        QVERIFY(dlg.infos.isEmpty() && dlg.errors.isEmpty());

        // Pasta que não existe: o erro aparece na caixa.
        dlg.nextFile = m_dir.filePath(u"nao/existe/x."_s + ext);
        child<QToolButton>(w, button.toLatin1().constData())->click();
        QCOMPARE(dlg.errors.size(), 1);
        QVERIFY2(dlg.errors.first().startsWith(u"Não foi possível gravar o arquivo"_s), qPrintable(dlg.errors.first()));
    }

    void cancelLongExport_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelLongExport()
    {
        QFETCH(bool, escape);
        FakeDialogs dlg;
        ReportPreview w;
        w.setDialogs(&dlg);
        w.setReport(ticketsTemplate(), ticketsInput(60000), {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString path = m_dir.filePath(u"longo.docx"_s);
        QFile::remove(path);
        dlg.nextFile = path;
        bool sawProgress = false;
        QTimer::singleShot(150, &w, [&] {
            sawProgress = child<QProgressBar>(w, "progressBar")->isVisible();
            if (escape)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                child<QPushButton>(w, "btnCancel")->click();
        });
        child<QToolButton>(w, "btnExportDocx")->click();
        QVERIFY(sawProgress);
        QVERIFY(!QFile::exists(path));
        QVERIFY(dlg.errors.isEmpty());
        QVERIFY(QDir(m_dir.path()).entryList({u".longo*"_s}, QDir::Files | QDir::Hidden).isEmpty());
        if (escape) {
            QTRY_VERIFY(!w.isVisible());   // fecha depois de cancelar
        } else {
            QTest::qWait(20);
            QVERIFY(w.isVisible());
            QVERIFY(child<QToolButton>(w, "btnExportDocx")->isEnabled());
        }
    }

    void quickExportAsksOnce()
    {
        FakeDialogs dlg;
        ReportPreview w;
        w.setDialogs(&dlg);
        w.setPrepared(ticketsReport());
        const QString path = m_dir.filePath(u"rapido.pdf"_s);
        dlg.nextFile = path;
        auto* quick = child<QToolButton>(w, "btnQuickExport");
        quick->click();
        QCOMPARE(dlg.fileDialogs, 1);
        QVERIFY(QFile::exists(path));
        QFile::remove(path);
        dlg.nextFile = m_dir.filePath(u"outro.pdf"_s);
        quick->click();
        QCOMPARE(dlg.fileDialogs, 1);   // mesmo arquivo, sem perguntar
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(dlg.nextFile));
        // Exportação comum não muda o arquivo da rápida.
        child<QToolButton>(w, "btnExportPdf")->click();
        QVERIFY(QFile::exists(dlg.nextFile));
        QFile::remove(path);
        quick->click();
        QVERIFY(QFile::exists(path));
    }

    void saveAndOpenPrepared()
    {
        FakeDialogs dlg;
        const QString path = m_dir.filePath(u"pronto.qrp"_s);
        {
            ReportPreview w;
            w.setDialogs(&dlg);
            w.setReport(ticketsTemplate(), ticketsInput(200), {});
            dlg.nextFile = path;
            child<QToolButton>(w, "btnSave")->click();
            QVERIFY2(dlg.errors.isEmpty(), qPrintable(dlg.errors.join(u'\n')));
            QVERIFY(w.renderingFinished());
        }
        const PreparedReport saved = loadPrepared(path);
        QVERIFY(saved.complete && saved.pages.size() > 2);

        ReportPreview w;
        w.setDialogs(&dlg);
        child<QToolButton>(w, "btnOpen")->click();
        QCOMPARE(w.prepared().pages.size(), saved.pages.size());
        QVERIFY(pageContains(w.prepared(), 0, u"PLC0000"_s));
        QCOMPARE(child<QLabel>(w, "lblPageCount")->text(), u"de %1"_s.arg(saved.pages.size()));

        // Um arquivo que não é nosso: erro claro e o relatório continua.
        const QString foreign = m_dir.filePath(u"planilha.qrp"_s);
        QVERIFY(exportXlsx(ticketsReport(), foreign));
        dlg.nextFile = foreign;
        child<QToolButton>(w, "btnOpen")->click();
        QCOMPARE(dlg.errors.size(), 1);
        QVERIFY(dlg.errors.first().contains(u"não é um relatório preparado"_s));
        QCOMPARE(w.prepared().pages.size(), saved.pages.size());
    }

    void printsRangeAndCopies_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::newRow("tudo") << 0 << 0 << 1 << 5;
        QTest::newRow("2 a 3") << 2 << 3 << 1 << 2;
        QTest::newRow("página 4, 2 cópias") << 4 << 4 << 2 << 2;
    }
    void printsRangeAndCopies()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(int, pages);
        const QString out = m_dir.filePath(u"impresso.pdf"_s);
        QFile::remove(out);
        FakeDialogs dlg;
        PreparedReport r = fivePages();
        // Cada folha com o seu número, para conferir a faixa impressa.
        for (int i = 0; i < r.pages.size(); ++i)
            r.pages[i].primitives.append(text(0, QRectF(10, 270, 60, 6), u"Folha número %1"_s.arg(i + 1)));
        dlg.onModal = [&](QDialog& d) {
            auto* pd = qobject_cast<QPrintDialog*>(&d);
            if (!pd)
                return int(QDialog::Rejected);
            QPrinter* printer = pd->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(out);
            if (from > 0) {
                printer->setPrintRange(QPrinter::PageRange);
                printer->setFromTo(from, to);
            }
            printer->setCopyCount(copies);
            return int(QDialog::Accepted);
        };
        ReportPreview w;
        w.setDialogs(&dlg);
        w.setPrepared(r);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(dlg.errors.isEmpty(), qPrintable(dlg.errors.join(u'\n')));
        const QString info = run(u"pdfinfo"_s, {out});
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(pages))), qPrintable(info));
        const QString text = run(u"pdftotext"_s, {out, u"-"_s});
        const int first = from > 0 ? from : 1;
        QVERIFY(text.contains(u"Folha número %1"_s.arg(first)));
        if (from > 0)
            QVERIFY(!text.contains(u"Folha número %1"_s.arg(from == 1 ? 5 : 1)));
    }

    void pageSetupRendersAgain()
    {
        FakeDialogs dlg;
        dlg.onModal = [](QDialog& d) {
            if (d.objectName() != u"dlgConfigurarPagina")
                return int(QDialog::Rejected);
            d.findChild<QRadioButton*>(u"rbPaisagem"_s)->setChecked(true);
            d.findChild<QDoubleSpinBox*>(u"edtMargemEsquerda"_s)->setValue(20);
            d.findChild<QDoubleSpinBox*>(u"edtMargemSuperior"_s)->setValue(15);
            d.findChild<QDoubleSpinBox*>(u"edtMargemDireita"_s)->setValue(20);
            d.findChild<QDoubleSpinBox*>(u"edtMargemInferior"_s)->setValue(15);
            QComboBox* paper = d.findChild<QComboBox*>(u"cmbPapel"_s);
            if (paper->currentData().toInt() != int(QPageSize::A4))
                return int(QDialog::Rejected);
            return int(QDialog::Accepted);
        };
        ReportPreview w;
        w.setDialogs(&dlg);
        w.setReport(ticketsTemplate(), ticketsInput(150), {});
        w.waitUntilRendered();
        const qsizetype portraitPages = w.prepared().pages.size();
        QVERIFY(w.prepared().pages.first().sizeMm.height() > w.prepared().pages.first().sizeMm.width());
        child<QToolButton>(w, "btnPageSetup")->click();
        w.waitUntilRendered();
        const Page& p = w.prepared().pages.first();
        QVERIFY(p.sizeMm.width() > p.sizeMm.height());
        QCOMPARE(p.marginsMm, QMarginsF(20, 15, 20, 15));
        QVERIFY(w.prepared().pages.size() > portraitPages);   // folha deitada: menos linhas por folha
    }
};

QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
