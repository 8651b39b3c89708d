#include "platform/report/ReportDesigner.h"

#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplateIO.h"
#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace report {

QString bandKindTitle(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return u"Título do relatório"_s;
    case BandKind::PageHeader: return u"Cabeçalho da página"_s;
    case BandKind::ColumnHeader: return u"Cabeçalho das colunas"_s;
    case BandKind::GroupHeader: return u"Cabeçalho de grupo"_s;
    case BandKind::MasterData: return u"Dados mestre"_s;
    case BandKind::GroupFooter: return u"Rodapé de grupo"_s;
    case BandKind::Summary: return u"Resumo"_s;
    case BandKind::PageFooter: return u"Rodapé da página"_s;
    }
    return {};
}

namespace {

constexpr double kStripMm = 5;      // tira com o nome da faixa (só no designer)
constexpr double kGapMm = 1.5;
constexpr double kHandleMm = 2.5;
constexpr double kPxPerMm = 96.0 / 25.4;
const char* const kMimeField = "application/x-quilvex-report-field";

int bandRank(BandKind k)
{
    switch (k) {
    case BandKind::ReportTitle: return 0;
    case BandKind::PageHeader: return 1;
    case BandKind::ColumnHeader: return 2;
    case BandKind::GroupHeader: return 3;
    case BandKind::MasterData: return 4;
    case BandKind::GroupFooter: return 5;
    case BandKind::Summary: return 6;
    case BandKind::PageFooter: return 7;
    }
    return 4;
}

bool isHeaderBand(BandKind k)
{
    return k == BandKind::ReportTitle || k == BandKind::PageHeader || k == BandKind::ColumnHeader;
}

double snap(double mm) { return std::round(mm); }

QSizeF paperSizeMm(const PageSettings& p)
{
    QSizeF s = QPageSize(p.paper).size(QPageSize::Millimeter);
    if (p.orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

QFont itemFont(const ReportItem& it, const PageSettings& page)
{
    QFont f(it.font.family.isEmpty() ? page.defaultFont.family : it.font.family);
    const double px = it.font.sizePx > 0 ? it.font.sizePx : (page.defaultFont.sizePx > 0 ? page.defaultFont.sizePx : 13);
    f.setPixelSize(qMax(1, int(std::lround(px))));
    f.setBold(it.font.bold);
    f.setItalic(it.font.italic);
    f.setUnderline(it.font.underline);
    return f;
}

class Designer;   // o Impl, visto pelos itens gráficos

}  // namespace

// ---------------------------------------------------------------------------
// Estado e comandos

struct ReportDesigner::Impl {
    ReportDesigner* q;
    Dialogs& dialogs;
    ReportTemplate tpl;
    ReportInput input;
    QString path;
    QUndoStack* undo = nullptr;
    QList<ItemRef> sel;
    int selBand = -1;
    double zoom = 1.0;
    QList<ReportItem> clipboard;
    bool rebuildQueued = false;
    bool inRebuild = false;
    bool closing = false;
    bool fontTouched = false;
    double shownSize = 0;
    bool xmlDirty = false;
    bool filling = false;
    std::function<void(const ReportTemplate&, const ReportInput&, const QString&)> previewHandler;

    // Tela
    QGraphicsScene* scene = nullptr;
    QGraphicsView* view = nullptr;
    QTabWidget* tabs = nullptr;
    QPlainTextEdit* xml = nullptr;
    QTreeWidget* tree = nullptr;
    QStackedWidget* props = nullptr;
    QLabel* multiLabel = nullptr;
    // página do item
    QLineEdit* pText = nullptr;
    QFontComboBox* pFont = nullptr;
    QDoubleSpinBox* pSize = nullptr;
    QCheckBox* pBold = nullptr;
    QCheckBox* pItalic = nullptr;
    QComboBox* pAlign = nullptr;
    QCheckBox* pWrap = nullptr;
    QCheckBox* pStretch = nullptr;
    QCheckBox* pFrame[4] = {};
    QPushButton* pFill = nullptr;
    QCheckBox* pNoFill = nullptr;
    QComboBox* pFormat = nullptr;
    QSpinBox* pDecimals = nullptr;
    QDoubleSpinBox* pX = nullptr;
    QDoubleSpinBox* pY = nullptr;
    QDoubleSpinBox* pW = nullptr;
    QDoubleSpinBox* pH = nullptr;
    QLineEdit* pImage = nullptr;
    // página da faixa
    QLabel* bKind = nullptr;
    QDoubleSpinBox* bHeight = nullptr;
    QComboBox* bDataset = nullptr;
    QLineEdit* bCondition = nullptr;
    QCheckBox* bKeep = nullptr;
    // ações que dependem da seleção
    QAction* actDelete = nullptr;
    QAction* actCopy = nullptr;
    QAction* actBandUp = nullptr;
    QAction* actBandDown = nullptr;
    QAction* actRemoveBand = nullptr;
    QList<QAction*> multiActions;

    Impl(ReportDesigner* owner, Dialogs& d) : q(owner), dialogs(d) {}

    // Troca o modelo por um comando desfazível. mergeId > 0 junta comandos
    // seguidos do mesmo tipo (setas).
    void change(const ReportTemplate& after, const QString& text, int mergeId = -1);
    void setModel(const ReportTemplate& t);
    void queueRebuild();
    void rebuild();
    void fillProperties();
    void updateActions();
    void fillTree();
    void applyItemProperties();
    void applyBandProperties();
    ReportItem* item(ItemRef r) { return validRef(r) ? &tpl.bands[r.band].items[r.item] : nullptr; }
    bool validRef(ItemRef r) const
    {
        return r.band >= 0 && r.band < tpl.bands.size() && r.item >= 0 && r.item < tpl.bands[r.band].items.size();
    }
    int bandForNewItem() const;
    void addItem(ItemKind kind);
    void addBand(BandKind kind);
    void removeBand();
    void moveBand(int delta);
    bool canMoveBand(int delta) const;
    void deleteSelection();
    void copySelection();
    void paste();
    void align(int how);
    // Geometria das faixas na cena (mm): topo da área útil.
    QList<double> bandTops() const;
    int bandAt(QPointF sceneMm) const;
    bool confirmClose();
    QString fileName() const { return QFileInfo(path).fileName(); }
};

namespace {

class TemplateCommand : public QUndoCommand {
public:
    TemplateCommand(ReportDesigner::Impl* d, ReportTemplate before, ReportTemplate after, const QString& text,
                    int mergeId)
        : QUndoCommand(text), m_d(d), m_before(std::move(before)), m_after(std::move(after)), m_id(mergeId)
    {
    }
    void redo() override { m_d->setModel(m_after); }
    void undo() override { m_d->setModel(m_before); }
    int id() const override { return m_id; }
    bool mergeWith(const QUndoCommand* other) override
    {
        if (other->id() != m_id)
            return false;
        m_after = static_cast<const TemplateCommand*>(other)->m_after;
        return true;
    }

private:
    ReportDesigner::Impl* m_d;
    ReportTemplate m_before;
    ReportTemplate m_after;
    int m_id;
};

// ---------------------------------------------------------------------------
// Itens gráficos (cena em milímetros)

class ItemGraphic : public QGraphicsItem {
public:
    ItemGraphic(ReportDesigner::Impl* d, ItemRef ref, const ReportItem& it, const PageSettings& page,
                const QString& templateDir)
        : m_d(d), m_ref(ref), m_item(it), m_page(page)
    {
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
        if (it.kind == ItemKind::Image && !it.imageSource.startsWith(u'[')) {
            const QString file = templateDir + u'/' + it.imageSource;
            if (!it.imageSource.isEmpty() && QFileInfo::exists(file))
                m_image.load(file);
        }
    }
    ItemRef ref() const { return m_ref; }
    QRectF boundingRect() const override
    {
        QRectF r(0, 0, m_item.rectMm.width(), m_item.rectMm.height());
        r = r.normalized();
        return r.adjusted(-0.5, -0.5, kHandleMm, kHandleMm);
    }
    QRectF box() const { return QRectF(0, 0, qMax(0.5, m_item.rectMm.width()), qMax(0.5, m_item.rectMm.height())); }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF r = box();
        switch (m_item.kind) {
        case ItemKind::Text: paintText(p, r); break;
        case ItemKind::Line: {
            QPen pen(m_item.lineColor, qMax(0.1, m_item.lineWidthMm));
            p->setPen(pen);
            p->drawLine(QPointF(0, 0), QPointF(m_item.rectMm.width(), m_item.rectMm.height()));
            break;
        }
        case ItemKind::Rect: {
            if (m_item.fill.isValid())
                p->fillRect(r, m_item.fill);
            p->setPen(QPen(m_item.lineColor, qMax(0.1, m_item.lineWidthMm)));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            break;
        }
        case ItemKind::Image: {
            if (!m_image.isNull()) {
                QSizeF s = QSizeF(m_image.size()).scaled(r.size(), m_item.keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
                p->drawImage(QRectF(r.topLeft(), s), m_image);
            } else {
                p->fillRect(r, QColor(235, 235, 235));
                p->setPen(QPen(Qt::gray, 0.2, Qt::DashLine));
                p->drawRect(r);
                p->drawLine(r.topLeft(), r.bottomRight());
                p->drawLine(r.topRight(), r.bottomLeft());
            }
            break;
        }
        }
        if (isSelected()) {
            p->setPen(QPen(QColor(0, 120, 215), 0.3, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->fillRect(QRectF(r.right() - kHandleMm / 2, r.bottom() - kHandleMm / 2, kHandleMm, kHandleMm),
                        QColor(0, 120, 215));
        }
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        if (change == ItemPositionChange && parentItem()) {
            // Na grade de 1 mm e dentro da faixa.
            QPointF pos = value.toPointF();
            const QRectF area = static_cast<QGraphicsRectItem*>(parentItem())->rect();
            pos.setX(qBound(0.0, snap(pos.x()), qMax(0.0, area.width() - 1)));
            pos.setY(qBound(0.0, snap(pos.y()), qMax(0.0, area.height() - 1)));
            return pos;
        }
        return QGraphicsItem::itemChange(change, value);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        const QRectF r = box();
        const QRectF handle(r.right() - kHandleMm, r.bottom() - kHandleMm, kHandleMm * 2, kHandleMm * 2);
        if (isSelected() && handle.contains(e->pos()) && e->button() == Qt::LeftButton) {
            m_resizing = true;
            m_resizeStart = e->pos();
            e->accept();
            return;
        }
        if (e->modifiers() & Qt::ShiftModifier) {
            // Shift junta ou tira da seleção, como Ctrl.
            setSelected(!isSelected());
            e->accept();
            return;
        }
        m_pressPos = pos();
        QGraphicsItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (m_resizing) {
            const QPointF delta = e->pos() - m_resizeStart;
            m_item.rectMm.setWidth(qMax(1.0, snap(m_d->item(m_ref)->rectMm.width() + delta.x())));
            if (m_item.kind != ItemKind::Line || m_d->item(m_ref)->rectMm.height() != 0)
                m_item.rectMm.setHeight(qMax(m_item.kind == ItemKind::Line ? 0.0 : 1.0,
                                             snap(m_d->item(m_ref)->rectMm.height() + delta.y())));
            prepareGeometryChange();
            update();
            return;
        }
        QGraphicsItem::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;

private:
    void paintText(QPainter* p, const QRectF& r)
    {
        if (m_item.fill.isValid())
            p->fillRect(r, m_item.fill);
        p->save();
        // Texto em px de 96 ppp, como sai impresso.
        p->scale(1 / kPxPerMm, 1 / kPxPerMm);
        const QRectF rp(r.x() * kPxPerMm, r.y() * kPxPerMm, r.width() * kPxPerMm, r.height() * kPxPerMm);
        p->setFont(itemFont(m_item, m_page));
        p->setPen(m_item.textColor.isValid() ? m_item.textColor : QColor(Qt::black));
        int flags = int(m_item.align);
        if (m_item.wordWrap)
            flags |= Qt::TextWordWrap;
        p->setClipRect(rp);
        p->drawText(rp.adjusted(2, 0, -2, 0), flags, m_item.text);
        p->restore();
        const FrameSpec& f = m_item.frame;
        p->setPen(QPen(f.color.isValid() ? f.color : QColor(Qt::black), qMax(0.1, f.widthMm)));
        if (f.left) p->drawLine(r.topLeft(), r.bottomLeft());
        if (f.right) p->drawLine(r.topRight(), r.bottomRight());
        if (f.top) p->drawLine(r.topLeft(), r.topRight());
        if (f.bottom) p->drawLine(r.bottomLeft(), r.bottomRight());
        if (!f.any() && !isSelected()) {
            p->setPen(QPen(QColor(200, 200, 200), 0.1, Qt::DotLine));
            p->drawRect(r);
        }
    }

    ReportDesigner::Impl* m_d;
    ItemRef m_ref;
    ReportItem m_item;
    PageSettings m_page;
    QImage m_image;
    bool m_resizing = false;
    QPointF m_resizeStart;
    QPointF m_pressPos;
};

class BandGraphic : public QGraphicsRectItem {
public:
    BandGraphic(ReportDesigner::Impl* d, int index, const Band& band, double widthMm, bool selected)
        : m_d(d), m_index(index), m_selected(selected)
    {
        setRect(0, 0, widthMm, band.heightMm);
        setPen(QPen(QColor(160, 160, 160), 0.2, Qt::DashLine));
        setAcceptHoverEvents(true);
        QString label = bandKindTitle(band.kind);
        if (band.kind == BandKind::MasterData && !band.dataset.isEmpty())
            label += u": "_s + band.dataset;
        if (band.kind == BandKind::GroupHeader && !band.condition.isEmpty())
            label += u": "_s + band.condition;
        if (!band.name.isEmpty())
            label += u"  ("_s + band.name + u')';
        m_label = label;
    }
    int index() const { return m_index; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override
    {
        QGraphicsRectItem::paint(p, o, w);
        const QRectF strip(0, -kStripMm, rect().width(), kStripMm);
        p->fillRect(strip, m_selected ? QColor(180, 205, 240) : QColor(225, 230, 240));
        p->save();
        p->scale(1 / kPxPerMm, 1 / kPxPerMm);
        QFont f(u"Arial"_s);
        f.setPixelSize(11);
        p->setFont(f);
        p->setPen(Qt::black);
        p->drawText(QRectF(strip.x() * kPxPerMm + 4, strip.y() * kPxPerMm, strip.width() * kPxPerMm,
                           strip.height() * kPxPerMm),
                    Qt::AlignLeft | Qt::AlignVCenter, m_label);
        p->restore();
    }
    QRectF boundingRect() const override { return rect().adjusted(-0.5, -kStripMm, 0.5, 1.5); }
    QPainterPath shape() const override
    {
        QPainterPath path;
        path.addRect(QRectF(0, -kStripMm, rect().width(), kStripMm));
        path.addRect(QRectF(0, rect().height() - 1, rect().width(), 2));
        return path;
    }

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override
    {
        setCursor(nearBottom(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        m_resizing = nearBottom(e->pos());
        m_start = e->pos();
        m_startHeight = rect().height();
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (!m_resizing)
            return;
        QRectF r = rect();
        r.setHeight(qMax(1.0, snap(m_startHeight + e->pos().y() - m_start.y())));
        prepareGeometryChange();
        setRect(r);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;

private:
    bool nearBottom(QPointF p) const { return std::abs(p.y() - rect().height()) <= 1.0; }

    ReportDesigner::Impl* m_d;
    int m_index;
    bool m_selected;
    QString m_label;
    bool m_resizing = false;
    QPointF m_start;
    double m_startHeight = 0;
};

// A vista: setas movem (Shift: redimensiona), soltar da árvore de dados.
class DesignerView : public QGraphicsView {
public:
    DesignerView(ReportDesigner::Impl* d, QGraphicsScene* s) : QGraphicsView(s), m_d(d)
    {
        setAcceptDrops(true);
        setDragMode(RubberBandDrag);
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::TextAntialiasing);
        setBackgroundBrush(QColor(128, 128, 128));
        setObjectName(u"viewPagina"_s);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        double dx = 0, dy = 0;
        switch (e->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        default: QGraphicsView::keyPressEvent(e); return;
        }
        if (m_d->sel.isEmpty()) {
            QGraphicsView::keyPressEvent(e);
            return;
        }
        if (e->modifiers() & Qt::ShiftModifier)
            m_d->q->resizeSelection(dx, dy);
        else
            m_d->q->moveSelection(dx, dy);
        e->accept();
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasFormat(QLatin1String(kMimeField)))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (e->mimeData()->hasFormat(QLatin1String(kMimeField)))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        const QStringList parts = QString::fromUtf8(e->mimeData()->data(QLatin1String(kMimeField))).split(u'\n');
        if (parts.size() < 2)
            return;
        const QPointF pos = mapToScene(e->position().toPoint());
        const int band = m_d->bandAt(pos);
        if (band < 0)
            return;
        const QList<double> tops = m_d->bandTops();
        const QPointF local(pos.x() - m_d->tpl.page.marginsMm.left(), pos.y() - tops.at(band));
        e->acceptProposedAction();
        // Solta depois do arraste: a cena é refeita pelo comando.
        const QString expr = parts.at(0), title = parts.at(1);
        QTimer::singleShot(0, m_d->q, [d = m_d, band, expr, title, local] { d->q->dropData(band, expr, title, local); });
    }

private:
    ReportDesigner::Impl* m_d;
};

class DataTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {QLatin1String(kMimeField)}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || items.first()->data(0, Qt::UserRole).toString().isEmpty())
            return nullptr;
        auto* m = new QMimeData;
        const QString payload = items.first()->data(0, Qt::UserRole).toString() + u'\n'
                                + items.first()->data(0, Qt::UserRole + 1).toString();
        m->setData(QLatin1String(kMimeField), payload.toUtf8());
        m->setText(items.first()->data(0, Qt::UserRole).toString());
        return m;
    }
};

void ItemGraphic::mouseReleaseEvent(QGraphicsSceneMouseEvent* e)
{
    if (m_resizing) {
        m_resizing = false;
        ReportTemplate t = m_d->tpl;
        if (m_d->validRef(m_ref)) {
            t.bands[m_ref.band].items[m_ref.item].rectMm.setSize(m_item.rectMm.size());
            auto* d = m_d;
            QTimer::singleShot(0, d->q, [d, t] { d->change(t, u"Redimensionar"_s); });
        }
        return;
    }
    QGraphicsItem::mouseReleaseEvent(e);
    if (pos() == m_pressPos)
        return;
    // Todos os itens selecionados foram arrastados juntos: grava as posições.
    ReportTemplate t = m_d->tpl;
    bool moved = false;
    for (QGraphicsItem* gi : scene()->selectedItems()) {
        auto* ig = dynamic_cast<ItemGraphic*>(gi);
        if (!ig || !m_d->validRef(ig->ref()))
            continue;
        QRectF& r = t.bands[ig->ref().band].items[ig->ref().item].rectMm;
        if (r.topLeft() != ig->pos()) {
            r.moveTopLeft(ig->pos());
            moved = true;
        }
    }
    if (moved) {
        auto* d = m_d;
        QTimer::singleShot(0, d->q, [d, t] { d->change(t, u"Mover"_s); });
    }
}

void BandGraphic::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    auto* d = m_d;
    const int index = m_index;
    if (m_resizing) {
        m_resizing = false;
        const double h = rect().height();
        QTimer::singleShot(0, d->q, [d, index, h] { d->q->setBandHeight(index, h); });
        return;
    }
    QTimer::singleShot(0, d->q, [d, index] { d->q->selectBand(index); });
}

}  // namespace

// ---------------------------------------------------------------------------
// Impl

void ReportDesigner::Impl::change(const ReportTemplate& after, const QString& text, int mergeId)
{
    if (after == tpl)
        return;
    undo->push(new TemplateCommand(this, tpl, after, text, mergeId));
}

void ReportDesigner::Impl::setModel(const ReportTemplate& t)
{
    tpl = t;
    // A seleção some com o que deixou de existir.
    QList<ItemRef> keep;
    for (const ItemRef& r : sel)
        if (validRef(r))
            keep.append(r);
    sel = keep;
    if (selBand >= tpl.bands.size())
        selBand = -1;
    queueRebuild();
    fillProperties();
    updateActions();
}

void ReportDesigner::Impl::queueRebuild()
{
    if (rebuildQueued)
        return;
    rebuildQueued = true;
    QTimer::singleShot(0, q, [this] { rebuild(); });
}

QList<double> ReportDesigner::Impl::bandTops() const
{
    QList<double> tops;
    double y = tpl.page.marginsMm.top();
    for (const Band& b : tpl.bands) {
        y += kStripMm;
        tops.append(y);
        y += b.heightMm + kGapMm;
    }
    return tops;
}

int ReportDesigner::Impl::bandAt(QPointF p) const
{
    const QList<double> tops = bandTops();
    for (int i = 0; i < tops.size(); ++i)
        if (p.y() >= tops[i] - kStripMm && p.y() <= tops[i] + tpl.bands[i].heightMm)
            return i;
    return -1;
}

void ReportDesigner::Impl::rebuild()
{
    rebuildQueued = false;
    if (!scene)
        return;
    inRebuild = true;
    scene->clear();
    const QSizeF paper = paperSizeMm(tpl.page);
    const QMarginsF m = tpl.page.marginsMm;
    const QList<double> tops = bandTops();
    const double contentBottom = tops.isEmpty() ? m.top() : tops.last() + tpl.bands.last().heightMm;
    const double pageH = qMax(paper.height(), contentBottom + m.bottom());
    auto* pageItem = scene->addRect(QRectF(0, 0, paper.width(), pageH), QPen(Qt::black, 0.2), QBrush(Qt::white));
    pageItem->setZValue(-10);
    auto* marginItem = scene->addRect(QRectF(m.left(), m.top(), paper.width() - m.left() - m.right(),
                                             paper.height() - m.top() - m.bottom()),
                                      QPen(QColor(120, 160, 220), 0.2, Qt::DashLine));
    marginItem->setZValue(-9);
    const double width = paper.width() - m.left() - m.right();
    const QString dir = QFileInfo(path).absolutePath();
    for (int b = 0; b < tpl.bands.size(); ++b) {
        auto* bg = new BandGraphic(this, b, tpl.bands[b], width, b == selBand);
        bg->setPos(m.left(), tops[b]);
        scene->addItem(bg);
        for (int i = 0; i < tpl.bands[b].items.size(); ++i) {
            auto* ig = new ItemGraphic(this, {b, i}, tpl.bands[b].items[i], tpl.page, dir);
            ig->setParentItem(bg);
            ig->setPos(tpl.bands[b].items[i].rectMm.topLeft());
            if (sel.contains(ItemRef{b, i}))
                ig->setSelected(true);
        }
    }
    scene->setSceneRect(QRectF(-10, -10, paper.width() + 20, pageH + 20));
    inRebuild = false;
}

int ReportDesigner::Impl::bandForNewItem() const
{
    if (selBand >= 0)
        return selBand;
    if (!sel.isEmpty())
        return sel.first().band;
    for (int i = 0; i < tpl.bands.size(); ++i)
        if (tpl.bands[i].kind == BandKind::MasterData)
            return i;
    return tpl.bands.isEmpty() ? -1 : 0;
}

void ReportDesigner::Impl::addItem(ItemKind kind)
{
    const int b = bandForNewItem();
    if (b < 0) {
        dialogs.info(u"Acrescente uma faixa antes dos itens."_s);
        return;
    }
    ReportTemplate t = tpl;
    ReportItem it;
    it.kind = kind;
    switch (kind) {
    case ItemKind::Text:
        it.rectMm = QRectF(2, 0, 40, qMin(5.0, qMax(1.0, t.bands[b].heightMm)));
        it.text = u"Texto"_s;
        break;
    case ItemKind::Line: it.rectMm = QRectF(2, 1, 40, 0); break;
    case ItemKind::Rect: it.rectMm = QRectF(2, 0, 30, qMin(10.0, qMax(1.0, t.bands[b].heightMm))); break;
    case ItemKind::Image: it.rectMm = QRectF(2, 0, 20, qMin(20.0, qMax(1.0, t.bands[b].heightMm))); break;
    }
    t.bands[b].items.append(it);
    sel = {ItemRef{b, int(t.bands[b].items.size()) - 1}};
    selBand = -1;
    change(t, u"Novo item"_s);
}

void ReportDesigner::Impl::addBand(BandKind kind)
{
    ReportTemplate t = tpl;
    Band band;
    band.kind = kind;
    band.heightMm = kind == BandKind::MasterData ? 6 : (kind == BandKind::ReportTitle ? 20 : 8);
    if (kind == BandKind::MasterData && !input.datasets.isEmpty())
        band.dataset = input.datasets.first().name();
    if (kind == BandKind::GroupHeader && !input.datasets.isEmpty() && !input.datasets.first().fields().isEmpty())
        band.condition = u"["_s + input.datasets.first().name() + u".\""_s
                         + input.datasets.first().fields().first().name + u"\"]"_s;
    // Na posição que a faixa ocupa na saída.
    int at = 0;
    for (int i = 0; i < t.bands.size(); ++i)
        if (bandRank(t.bands[i].kind) <= bandRank(kind))
            at = i + 1;
    t.bands.insert(at, band);
    sel.clear();
    selBand = at;
    change(t, u"Nova faixa"_s);
}

void ReportDesigner::Impl::removeBand()
{
    if (selBand < 0 || selBand >= tpl.bands.size())
        return;
    ReportTemplate t = tpl;
    t.bands.removeAt(selBand);
    selBand = -1;
    sel.clear();
    change(t, u"Remover faixa"_s);
}

bool ReportDesigner::Impl::canMoveBand(int delta) const
{
    // Só troca de lugar com uma vizinha do mesmo tipo (grupos aninhados,
    // várias faixas de dados): as demais têm lugar fixo na saída.
    const int to = selBand + delta;
    return selBand >= 0 && to >= 0 && to < tpl.bands.size() && tpl.bands[to].kind == tpl.bands[selBand].kind;
}

void ReportDesigner::Impl::moveBand(int delta)
{
    if (!canMoveBand(delta))
        return;
    ReportTemplate t = tpl;
    t.bands.swapItemsAt(selBand, selBand + delta);
    selBand += delta;
    sel.clear();
    change(t, u"Mover faixa"_s);
}

void ReportDesigner::Impl::deleteSelection()
{
    if (sel.isEmpty())
        return;
    ReportTemplate t = tpl;
    QList<ItemRef> refs = sel;
    std::sort(refs.begin(), refs.end(), [](const ItemRef& a, const ItemRef& b) {
        return a.band != b.band ? a.band > b.band : a.item > b.item;
    });
    for (const ItemRef& r : refs)
        t.bands[r.band].items.removeAt(r.item);
    sel.clear();
    change(t, u"Excluir"_s);
}

void ReportDesigner::Impl::copySelection()
{
    clipboard.clear();
    for (const ItemRef& r : sel)
        if (validRef(r))
            clipboard.append(tpl.bands[r.band].items[r.item]);
}

void ReportDesigner::Impl::paste()
{
    const int b = bandForNewItem();
    if (clipboard.isEmpty() || b < 0)
        return;
    ReportTemplate t = tpl;
    QList<ItemRef> added;
    for (ReportItem it : clipboard) {
        it.rectMm.translate(2, 2);
        it.rectMm.moveTop(qMin(it.rectMm.top(), qMax(0.0, t.bands[b].heightMm - 1)));
        t.bands[b].items.append(it);
        added.append({b, int(t.bands[b].items.size()) - 1});
    }
    sel = added;
    selBand = -1;
    change(t, u"Colar"_s);
}

void ReportDesigner::Impl::align(int how)
{
    if (sel.size() < 2)
        return;
    ReportTemplate t = tpl;
    const QRectF ref = t.bands[sel.first().band].items[sel.first().item].rectMm;
    for (const ItemRef& r : sel) {
        QRectF& x = t.bands[r.band].items[r.item].rectMm;
        switch (how) {
        case 0: x.moveLeft(ref.left()); break;
        case 1: x.moveRight(ref.right()); break;
        case 2: x.moveTop(ref.top()); break;
        case 3: x.moveBottom(ref.bottom()); break;
        case 4: x.setWidth(ref.width()); break;
        case 5: x.setHeight(ref.height()); break;
        }
    }
    change(t, u"Alinhar"_s);
}

void ReportDesigner::Impl::updateActions()
{
    if (!actDelete)
        return;
    actDelete->setEnabled(!sel.isEmpty());
    actCopy->setEnabled(!sel.isEmpty());
    actRemoveBand->setEnabled(selBand >= 0);
    actBandUp->setEnabled(canMoveBand(-1));
    actBandDown->setEnabled(canMoveBand(1));
    for (QAction* a : multiActions)
        a->setEnabled(sel.size() >= 2);
}

void ReportDesigner::Impl::fillTree()
{
    tree->clear();
    auto leaf = [](QTreeWidgetItem* parent, const QString& text, const QString& expr, const QString& title) {
        auto* it = new QTreeWidgetItem(parent, {text});
        it->setData(0, Qt::UserRole, expr);
        it->setData(0, Qt::UserRole + 1, title);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        return it;
    };
    auto datasetNode = [&](const Dataset& ds) {
        auto* node = new QTreeWidgetItem(tree, {ds.name()});
        node->setFlags(Qt::ItemIsEnabled);
        for (const Field& f : ds.fields())
            leaf(node, f.name, u"["_s + ds.name() + u".\""_s + f.name + u"\"]"_s, f.name);
    };
    bool hasCompany = false;
    for (const Dataset& ds : input.datasets) {
        datasetNode(ds);
        if (ds.name().compare(companyDatasetName(), Qt::CaseInsensitive) == 0)
            hasCompany = true;
    }
    if (!hasCompany)
        datasetNode(companyDatasetShape());
    auto* vars = new QTreeWidgetItem(tree, {u"Variáveis"_s});
    vars->setFlags(Qt::ItemIsEnabled);
    for (const auto& v : input.variables)
        leaf(vars, v.first, u"["_s + v.first + u']', v.first);
    auto* sys = new QTreeWidgetItem(tree, {u"Sistema"_s});
    sys->setFlags(Qt::ItemIsEnabled);
    leaf(sys, u"Página"_s, u"[Page#]"_s, u"Página"_s);
    leaf(sys, u"Total de páginas"_s, u"[TotalPages#]"_s, u"Total de páginas"_s);
    leaf(sys, u"Página N de M"_s, u"Página [Page#] de [TotalPages#]"_s, u"Página [Page#] de [TotalPages#]"_s);
    leaf(sys, u"Data"_s, u"[Date]"_s, u"Data"_s);
    leaf(sys, u"Hora"_s, u"[Time]"_s, u"Hora"_s);
    auto* agg = new QTreeWidgetItem(tree, {u"Agregados"_s});
    agg->setFlags(Qt::ItemIsEnabled);
    for (const Dataset& ds : input.datasets) {
        for (const Field& f : ds.fields()) {
            if (f.type != FieldType::Money && f.type != FieldType::Float && f.type != FieldType::Integer)
                continue;
            const QString field = u"<"_s + ds.name() + u".\""_s + f.name + u"\">"_s;
            for (const QString& fn : {u"SUM"_s, u"AVG"_s, u"MIN"_s, u"MAX"_s})
                leaf(agg, fn + u'(' + ds.name() + u'.' + f.name + u')', u"["_s + fn + u'(' + field + u")]"_s, fn);
        }
    }
    leaf(agg, u"COUNT()"_s, u"[COUNT()]"_s, u"COUNT"_s);
    tree->expandAll();
}

void ReportDesigner::Impl::fillProperties()
{
    if (!props)
        return;
    filling = true;
    if (sel.size() == 1 && validRef(sel.first())) {
        const ReportItem& it = tpl.bands[sel.first().band].items[sel.first().item];
        props->setCurrentIndex(1);
        pText->setText(it.kind == ItemKind::Image ? QString() : it.text);
        pText->setEnabled(it.kind == ItemKind::Text);
        pFont->setCurrentFont(QFont(it.font.family.isEmpty() ? tpl.page.defaultFont.family : it.font.family));
        pSize->setValue(it.font.sizePx > 0 ? it.font.sizePx : tpl.page.defaultFont.sizePx);
        shownSize = pSize->value();
        fontTouched = false;
        pBold->setChecked(it.font.bold);
        pItalic->setChecked(it.font.italic);
        const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
        pAlign->setCurrentIndex(h & Qt::AlignHCenter ? 1 : (h & Qt::AlignRight ? 2 : 0));
        pWrap->setChecked(it.wordWrap);
        pStretch->setChecked(it.stretch);
        pFrame[0]->setChecked(it.frame.left);
        pFrame[1]->setChecked(it.frame.top);
        pFrame[2]->setChecked(it.frame.right);
        pFrame[3]->setChecked(it.frame.bottom);
        pNoFill->setChecked(!it.fill.isValid());
        pFill->setStyleSheet(it.fill.isValid() ? u"background:%1"_s.arg(it.fill.name()) : QString());
        pFormat->setCurrentIndex(int(it.format.kind));
        pDecimals->setValue(it.format.decimals);
        pX->setValue(it.rectMm.x());
        pY->setValue(it.rectMm.y());
        pW->setValue(it.rectMm.width());
        pH->setValue(it.rectMm.height());
        pImage->setText(it.imageSource);
        pImage->setEnabled(it.kind == ItemKind::Image);
    } else if (sel.size() > 1) {
        props->setCurrentIndex(0);
        multiLabel->setText(u"%1 itens selecionados"_s.arg(sel.size()));
    } else if (selBand >= 0 && selBand < tpl.bands.size()) {
        const Band& b = tpl.bands[selBand];
        props->setCurrentIndex(2);
        bKind->setText(bandKindTitle(b.kind));
        bHeight->setValue(b.heightMm);
        bDataset->clear();
        bDataset->addItem(QString());
        for (const Dataset& ds : input.datasets)
            bDataset->addItem(ds.name());
        if (!b.dataset.isEmpty() && bDataset->findText(b.dataset, Qt::MatchFixedString) < 0)
            bDataset->addItem(b.dataset);
        bDataset->setCurrentIndex(qMax(0, bDataset->findText(b.dataset, Qt::MatchFixedString)));
        bDataset->setEnabled(b.kind == BandKind::MasterData);
        bCondition->setText(b.condition);
        bCondition->setEnabled(b.kind == BandKind::GroupHeader);
        bKeep->setChecked(b.keepTogether);
        bKeep->setEnabled(b.kind == BandKind::GroupHeader);
    } else {
        props->setCurrentIndex(0);
        multiLabel->setText(u"Nada selecionado"_s);
    }
    filling = false;
}

void ReportDesigner::Impl::applyItemProperties()
{
    if (filling || sel.size() != 1 || !validRef(sel.first()))
        return;
    ReportTemplate t = tpl;
    ReportItem& it = t.bands[sel.first().band].items[sel.first().item];
    if (it.kind == ItemKind::Text)
        it.text = pText->text();
    // Fonte e tamanho só quando o usuário os mudou: o item sem fonte própria
    // continua seguindo a da página.
    if (fontTouched)
        it.font.family = pFont->currentFont().family();
    fontTouched = false;
    if (std::abs(pSize->value() - shownSize) > 0.01)
        it.font.sizePx = pSize->value();
    it.font.bold = pBold->isChecked();
    it.font.italic = pItalic->isChecked();
    const Qt::Alignment v = it.align & Qt::AlignVertical_Mask;
    const Qt::Alignment h = pAlign->currentIndex() == 1 ? Qt::AlignHCenter
                            : pAlign->currentIndex() == 2 ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    it.align = h | (v ? v : Qt::AlignVCenter);
    it.wordWrap = pWrap->isChecked();
    it.stretch = pStretch->isChecked();
    it.frame.left = pFrame[0]->isChecked();
    it.frame.top = pFrame[1]->isChecked();
    it.frame.right = pFrame[2]->isChecked();
    it.frame.bottom = pFrame[3]->isChecked();
    if (pNoFill->isChecked())
        it.fill = QColor();
    it.format.kind = FormatKind(pFormat->currentIndex());
    it.format.decimals = pDecimals->value();
    it.rectMm = QRectF(pX->value(), pY->value(), pW->value(), pH->value());
    if (it.kind == ItemKind::Image)
        it.imageSource = pImage->text().trimmed();
    change(t, u"Propriedades"_s);
}

void ReportDesigner::Impl::applyBandProperties()
{
    if (filling || selBand < 0 || selBand >= tpl.bands.size())
        return;
    ReportTemplate t = tpl;
    Band& b = t.bands[selBand];
    b.heightMm = bHeight->value();
    if (b.kind == BandKind::MasterData)
        b.dataset = bDataset->currentText();
    if (b.kind == BandKind::GroupHeader) {
        b.condition = bCondition->text().trimmed();
        b.keepTogether = bKeep->isChecked();
    }
    change(t, u"Propriedades da faixa"_s);
}

// ---------------------------------------------------------------------------
// ReportDesigner

ReportDesigner::ReportDesigner(Dialogs& dialogs, QWidget* parent) : QDialog(parent), d(new Impl(this, dialogs))
{
    setObjectName(u"frmDesigner"_s);
    setWindowTitle(u"Designer de Relatório"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1200, 800);
    d->undo = new QUndoStack(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"tbDesigner"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    auto act = [this, bar](const QString& name, const QString& text, auto fn, const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, fn);
        bar->addAction(a);
        addAction(a);
        return a;
    };
    act(u"actSalvar"_s, u"Salvar"_s, [this] { save(); }, QKeySequence::Save);
    act(u"actVisualizar"_s, u"Visualizar"_s, [this] { preview(); });
    bar->addSeparator();
    QAction* undoAct = d->undo->createUndoAction(this, u"Desfazer"_s);
    undoAct->setObjectName(u"actDesfazer"_s);
    undoAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redoAct = d->undo->createRedoAction(this, u"Refazer"_s);
    redoAct->setObjectName(u"actRefazer"_s);
    redoAct->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    bar->addAction(undoAct);
    bar->addAction(redoAct);
    addAction(undoAct);
    addAction(redoAct);
    bar->addSeparator();
    act(u"actTexto"_s, u"Texto"_s, [this] { d->addItem(ItemKind::Text); });
    act(u"actLinha"_s, u"Linha"_s, [this] { d->addItem(ItemKind::Line); });
    act(u"actRetangulo"_s, u"Retângulo"_s, [this] { d->addItem(ItemKind::Rect); });
    act(u"actImagem"_s, u"Imagem"_s, [this] { d->addItem(ItemKind::Image); });
    bar->addSeparator();
    d->actCopy = act(u"actCopiar"_s, u"Copiar"_s, [this] { d->copySelection(); }, QKeySequence::Copy);
    act(u"actColar"_s, u"Colar"_s, [this] { d->paste(); }, QKeySequence::Paste);
    d->actDelete = act(u"actExcluir"_s, u"Excluir"_s, [this] { d->deleteSelection(); }, QKeySequence::Delete);
    bar->addSeparator();
    d->multiActions = {
        act(u"actAlinharEsquerda"_s, u"Alinhar à esquerda"_s, [this] { d->align(0); }),
        act(u"actAlinharDireita"_s, u"Alinhar à direita"_s, [this] { d->align(1); }),
        act(u"actAlinharTopo"_s, u"Alinhar no topo"_s, [this] { d->align(2); }),
        act(u"actAlinharBase"_s, u"Alinhar na base"_s, [this] { d->align(3); }),
        act(u"actMesmaLargura"_s, u"Mesma largura"_s, [this] { d->align(4); }),
        act(u"actMesmaAltura"_s, u"Mesma altura"_s, [this] { d->align(5); }),
    };
    bar->addSeparator();
    auto* bandButton = new QToolButton(this);
    bandButton->setObjectName(u"btnNovaFaixa"_s);
    bandButton->setText(u"Nova faixa"_s);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                       BandKind::MasterData, BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter}) {
        QAction* a = bandMenu->addAction(bandKindTitle(k));
        a->setObjectName(u"actFaixa%1"_s.arg(int(k)));
        connect(a, &QAction::triggered, this, [this, k] { d->addBand(k); });
    }
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    d->actRemoveBand = act(u"actRemoverFaixa"_s, u"Remover faixa"_s, [this] { d->removeBand(); });
    d->actBandUp = act(u"actFaixaAcima"_s, u"Faixa acima"_s, [this] { d->moveBand(-1); });
    d->actBandDown = act(u"actFaixaAbaixo"_s, u"Faixa abaixo"_s, [this] { d->moveBand(1); });
    bar->addSeparator();
    act(u"actZoomMais"_s, u"Zoom +"_s, [this] {
        d->zoom = qMin(6.0, d->zoom * 1.25);
        d->view->setTransform(QTransform::fromScale(d->zoom * kPxPerMm, d->zoom * kPxPerMm));
    }, QKeySequence::ZoomIn);
    act(u"actZoomMenos"_s, u"Zoom −"_s, [this] {
        d->zoom = qMax(0.25, d->zoom / 1.25);
        d->view->setTransform(QTransform::fromScale(d->zoom * kPxPerMm, d->zoom * kPxPerMm));
    }, QKeySequence::ZoomOut);
    bar->addSeparator();
    act(u"actFechar"_s, u"Fechar"_s, [this] { close(); });

    auto* split = new QSplitter(this);
    layout->addWidget(split, 1);
    d->tabs = new QTabWidget(split);
    d->tabs->setObjectName(u"tabsDesigner"_s);
    d->scene = new QGraphicsScene(this);
    d->view = new DesignerView(d.get(), d->scene);
    d->view->setTransform(QTransform::fromScale(kPxPerMm, kPxPerMm));
    d->tabs->addTab(d->view, u"Página"_s);
    d->xml = new QPlainTextEdit(d->tabs);
    d->xml->setObjectName(u"edtXml"_s);
    d->xml->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(u"Liberation Mono"_s);
    mono.setStyleHint(QFont::Monospace);
    d->xml->setFont(mono);
    d->tabs->addTab(d->xml, u"XML"_s);
    connect(d->xml, &QPlainTextEdit::textChanged, this, [this] {
        if (!d->filling)
            d->xmlDirty = true;
    });
    connect(d->tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) {
            d->filling = true;
            d->xml->setPlainText(QString::fromUtf8(serializeTemplate(d->tpl)));
            d->filling = false;
            d->xmlDirty = false;
        } else if (d->xmlDirty && !applyXml()) {
            QSignalBlocker block(d->tabs);
            d->tabs->setCurrentIndex(1);
        }
    });
    connect(d->scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (d->rebuildQueued || d->inRebuild)
            return;
        QList<ItemRef> s;
        for (QGraphicsItem* gi : d->scene->selectedItems())
            if (auto* ig = dynamic_cast<ItemGraphic*>(gi))
                s.append(ig->ref());
        std::sort(s.begin(), s.end(), [](const ItemRef& a, const ItemRef& b) {
            return a.band != b.band ? a.band < b.band : a.item < b.item;
        });
        // Mantém o primeiro escolhido como referência do alinhamento.
        if (!d->sel.isEmpty() && s.contains(d->sel.first())) {
            s.removeOne(d->sel.first());
            s.prepend(d->sel.first());
        }
        d->sel = s;
        if (!s.isEmpty())
            d->selBand = -1;
        d->fillProperties();
        d->updateActions();
    });

    auto* side = new QSplitter(Qt::Vertical, split);
    d->props = new QStackedWidget(side);
    d->props->setObjectName(u"pnlPropriedades"_s);
    d->multiLabel = new QLabel(u"Nada selecionado"_s);
    d->multiLabel->setAlignment(Qt::AlignCenter);
    d->props->addWidget(d->multiLabel);

    auto* itemPage = new QWidget;
    auto* f = new QFormLayout(itemPage);
    auto named = [](auto* w, const QString& n) {
        w->setObjectName(n);
        return w;
    };
    d->pText = named(new QLineEdit, u"edtPropTexto"_s);
    f->addRow(u"Texto / expressão"_s, d->pText);
    d->pFont = named(new QFontComboBox, u"cmbPropFonte"_s);
    f->addRow(u"Fonte"_s, d->pFont);
    d->pSize = named(new QDoubleSpinBox, u"edtPropTamanho"_s);
    d->pSize->setRange(4, 200);
    d->pSize->setDecimals(1);
    d->pSize->setSuffix(u" px"_s);
    f->addRow(u"Tamanho"_s, d->pSize);
    auto* styleRow = new QHBoxLayout;
    d->pBold = named(new QCheckBox(u"Negrito"_s), u"chkPropNegrito"_s);
    d->pItalic = named(new QCheckBox(u"Itálico"_s), u"chkPropItalico"_s);
    styleRow->addWidget(d->pBold);
    styleRow->addWidget(d->pItalic);
    f->addRow(QString(), styleRow);
    d->pAlign = named(new QComboBox, u"cmbPropAlinhamento"_s);
    d->pAlign->addItems({u"Esquerda"_s, u"Centro"_s, u"Direita"_s});
    f->addRow(u"Alinhamento"_s, d->pAlign);
    auto* wrapRow = new QHBoxLayout;
    d->pWrap = named(new QCheckBox(u"Quebrar linhas"_s), u"chkPropQuebra"_s);
    d->pStretch = named(new QCheckBox(u"Esticar"_s), u"chkPropEsticar"_s);
    wrapRow->addWidget(d->pWrap);
    wrapRow->addWidget(d->pStretch);
    f->addRow(QString(), wrapRow);
    auto* frameRow = new QHBoxLayout;
    const QStringList frameNames{u"Esq."_s, u"Topo"_s, u"Dir."_s, u"Base"_s};
    for (int i = 0; i < 4; ++i) {
        d->pFrame[i] = named(new QCheckBox(frameNames[i]), u"chkPropMoldura%1"_s.arg(i));
        frameRow->addWidget(d->pFrame[i]);
    }
    f->addRow(u"Moldura"_s, frameRow);
    auto* fillRow = new QHBoxLayout;
    d->pFill = named(new QPushButton(u"Cor…"_s), u"btnPropPreenchimento"_s);
    d->pNoFill = named(new QCheckBox(u"Sem preenchimento"_s), u"chkPropSemPreenchimento"_s);
    fillRow->addWidget(d->pFill);
    fillRow->addWidget(d->pNoFill);
    f->addRow(u"Preenchimento"_s, fillRow);
    d->pFormat = named(new QComboBox, u"cmbPropFormato"_s);
    d->pFormat->addItems({u"Nenhum"_s, u"Moeda (R$)"_s, u"Número"_s, u"Data"_s, u"Data e hora"_s, u"Hora"_s});
    f->addRow(u"Formato"_s, d->pFormat);
    d->pDecimals = named(new QSpinBox, u"edtPropCasas"_s);
    d->pDecimals->setRange(0, 4);
    f->addRow(u"Casas decimais"_s, d->pDecimals);
    auto mmBox = [&](const QString& n) {
        auto* s = named(new QDoubleSpinBox, n);
        s->setRange(0, 2000);
        s->setDecimals(1);
        s->setSuffix(u" mm"_s);
        return s;
    };
    d->pX = mmBox(u"edtPropX"_s);
    d->pY = mmBox(u"edtPropY"_s);
    d->pW = mmBox(u"edtPropLargura"_s);
    d->pH = mmBox(u"edtPropAltura"_s);
    f->addRow(u"Esquerda"_s, d->pX);
    f->addRow(u"Topo"_s, d->pY);
    f->addRow(u"Largura"_s, d->pW);
    f->addRow(u"Altura"_s, d->pH);
    d->pImage = named(new QLineEdit, u"edtPropImagem"_s);
    d->pImage->setPlaceholderText(u"arquivo ao lado do modelo ou [conjunto.\"CAMPO\"]"_s);
    f->addRow(u"Imagem"_s, d->pImage);
    d->props->addWidget(itemPage);

    auto* bandPage = new QWidget;
    auto* bf = new QFormLayout(bandPage);
    d->bKind = new QLabel;
    bf->addRow(u"Faixa"_s, d->bKind);
    d->bHeight = mmBox(u"edtFaixaAltura"_s);
    bf->addRow(u"Altura"_s, d->bHeight);
    d->bDataset = named(new QComboBox, u"cmbFaixaConjunto"_s);
    bf->addRow(u"Conjunto de dados"_s, d->bDataset);
    d->bCondition = named(new QLineEdit, u"edtFaixaCondicao"_s);
    bf->addRow(u"Expressão do grupo"_s, d->bCondition);
    d->bKeep = named(new QCheckBox(u"Manter o grupo junto"_s), u"chkFaixaJunto"_s);
    bf->addRow(QString(), d->bKeep);
    d->props->addWidget(bandPage);

    auto applyItem = [this] { d->applyItemProperties(); };
    for (QLineEdit* e : {d->pText, d->pImage})
        connect(e, &QLineEdit::editingFinished, this, applyItem);
    connect(d->pFont, &QFontComboBox::activated, this, [this] {
        d->fontTouched = true;
        d->applyItemProperties();
    });
    for (QComboBox* c : {d->pAlign, d->pFormat})
        connect(c, &QComboBox::activated, this, applyItem);
    for (QDoubleSpinBox* s : {d->pSize, d->pX, d->pY, d->pW, d->pH})
        connect(s, &QDoubleSpinBox::editingFinished, this, applyItem);
    connect(d->pDecimals, &QSpinBox::editingFinished, this, applyItem);
    for (QCheckBox* c : {d->pBold, d->pItalic, d->pWrap, d->pStretch, d->pNoFill, d->pFrame[0], d->pFrame[1],
                         d->pFrame[2], d->pFrame[3]})
        connect(c, &QCheckBox::toggled, this, applyItem);
    connect(d->pFill, &QPushButton::clicked, this, [this] {
        if (d->sel.size() != 1 || !d->validRef(d->sel.first()))
            return;
        const QColor c = QColorDialog::getColor(d->item(d->sel.first())->fill, this, u"Preenchimento"_s);
        if (!c.isValid())
            return;
        ReportTemplate t = d->tpl;
        t.bands[d->sel.first().band].items[d->sel.first().item].fill = c;
        d->change(t, u"Preenchimento"_s);
    });
    auto applyBand = [this] { d->applyBandProperties(); };
    connect(d->bHeight, &QDoubleSpinBox::editingFinished, this, applyBand);
    connect(d->bDataset, &QComboBox::activated, this, applyBand);
    connect(d->bCondition, &QLineEdit::editingFinished, this, applyBand);
    connect(d->bKeep, &QCheckBox::toggled, this, applyBand);

    d->tree = new DataTree(side);
    d->tree->setObjectName(u"treeDados"_s);
    d->tree->setHeaderLabel(u"Dados"_s);
    d->tree->setDragEnabled(true);
    d->tree->setDragDropMode(QAbstractItemView::DragOnly);
    // Duplo clique: o mesmo que soltar o campo na faixa escolhida.
    connect(d->tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        const QString expr = it->data(0, Qt::UserRole).toString();
        const int band = d->bandForNewItem();
        if (!expr.isEmpty() && band >= 0)
            dropData(band, expr, it->data(0, Qt::UserRole + 1).toString(), QPointF(2, 0));
    });
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    connect(d->undo, &QUndoStack::cleanChanged, this, [this](bool clean) {
        setWindowTitle(u"Designer de Relatório - "_s + d->fileName() + (clean ? QString() : u" *"_s));
    });
    d->updateActions();
}

ReportDesigner::~ReportDesigner() = default;

bool ReportDesigner::openTemplate(const QString& path, const ReportInput& input)
{
    d->path = path;
    d->input = input;
    ReportTemplate t;
    if (QFileInfo::exists(path)) {
        try {
            t = loadTemplateFile(path);
        } catch (const ReportError& e) {
            d->dialogs.error(e.text());
            return false;
        }
    } else {
        // Modelo novo com a folha padrão: A4 retrato, margens de 10 mm, Arial 13 px.
        t.title = QFileInfo(path).completeBaseName();
    }
    d->undo->clear();
    d->sel.clear();
    d->selBand = -1;
    d->setModel(t);
    d->undo->setClean();
    d->fillTree();
    setWindowTitle(u"Designer de Relatório - "_s + d->fileName());
    return true;
}

const ReportTemplate& ReportDesigner::currentTemplate() const { return d->tpl; }
QString ReportDesigner::templatePath() const { return d->path; }
bool ReportDesigner::isModified() const { return !d->undo->isClean() || d->xmlDirty; }
QUndoStack* ReportDesigner::undoStack() const { return d->undo; }

void ReportDesigner::setSelection(const QList<ItemRef>& items)
{
    d->sel.clear();
    for (const ItemRef& r : items)
        if (d->validRef(r))
            d->sel.append(r);
    d->selBand = -1;
    d->rebuild();
    d->fillProperties();
    d->updateActions();
}

QList<ItemRef> ReportDesigner::selection() const { return d->sel; }

void ReportDesigner::selectBand(int band)
{
    d->sel.clear();
    d->selBand = band >= 0 && band < d->tpl.bands.size() ? band : -1;
    d->rebuild();
    d->fillProperties();
    d->updateActions();
}

int ReportDesigner::selectedBand() const { return d->selBand; }

void ReportDesigner::moveSelection(double dxMm, double dyMm)
{
    if (d->sel.isEmpty())
        return;
    ReportTemplate t = d->tpl;
    for (const ItemRef& r : d->sel) {
        QRectF& x = t.bands[r.band].items[r.item].rectMm;
        x.moveTopLeft(QPointF(qMax(0.0, snap(x.left() + dxMm)), qMax(0.0, snap(x.top() + dyMm))));
    }
    d->change(t, u"Mover"_s, 1);
}

void ReportDesigner::resizeSelection(double dwMm, double dhMm)
{
    if (d->sel.isEmpty())
        return;
    ReportTemplate t = d->tpl;
    for (const ItemRef& r : d->sel) {
        ReportItem& it = t.bands[r.band].items[r.item];
        it.rectMm.setWidth(qMax(1.0, snap(it.rectMm.width() + dwMm)));
        it.rectMm.setHeight(qMax(it.kind == ItemKind::Line ? 0.0 : 1.0, snap(it.rectMm.height() + dhMm)));
    }
    d->change(t, u"Redimensionar"_s, 2);
}

void ReportDesigner::dropData(int band, const QString& expression, const QString& title, QPointF posMm)
{
    if (band < 0 || band >= d->tpl.bands.size() || expression.isEmpty())
        return;
    ReportTemplate t = d->tpl;
    Band& b = t.bands[band];
    ReportItem it;
    it.kind = ItemKind::Text;
    const bool field = expression.startsWith(u'[') && expression.contains(u".\""_s);
    it.text = field && isHeaderBand(b.kind) ? title : expression;
    const double h = qMin(5.0, qMax(1.0, b.heightMm));
    it.rectMm = QRectF(qMax(0.0, snap(posMm.x())), qBound(0.0, snap(posMm.y()), qMax(0.0, b.heightMm - h)), 30, h);
    if (field && !isHeaderBand(b.kind)) {
        // Dinheiro e datas já com o formato de exibição.
        const QString ds = expression.mid(1, expression.indexOf(u'.') - 1);
        if (const Dataset* set = d->input.dataset(ds)) {
            const int fi = set->fieldIndex(title);
            if (fi >= 0) {
                switch (set->fields().at(fi).type) {
                case FieldType::Money:
                    it.format = {FormatKind::Number, 2};
                    it.align = Qt::AlignRight | Qt::AlignVCenter;
                    break;
                case FieldType::Date: it.format = {FormatKind::Date, 2}; break;
                case FieldType::DateTime: it.format = {FormatKind::DateTime, 2}; break;
                case FieldType::Integer:
                case FieldType::Float: it.align = Qt::AlignRight | Qt::AlignVCenter; break;
                default: break;
                }
            }
        }
    }
    if (isHeaderBand(b.kind) && field)
        it.font.bold = true;
    b.items.append(it);
    d->sel = {ItemRef{band, int(b.items.size()) - 1}};
    d->selBand = -1;
    d->change(t, u"Novo campo"_s);
}

void ReportDesigner::setBandHeight(int band, double heightMm)
{
    if (band < 0 || band >= d->tpl.bands.size())
        return;
    ReportTemplate t = d->tpl;
    t.bands[band].heightMm = qMax(1.0, heightMm);
    d->selBand = band;
    d->sel.clear();
    if (t == d->tpl) {
        d->rebuild();
        return;
    }
    d->change(t, u"Altura da faixa"_s);
}

void ReportDesigner::setXmlText(const QString& xml)
{
    d->xml->setPlainText(xml);
    d->xmlDirty = true;
}

bool ReportDesigner::applyXml()
{
    if (!d->xmlDirty)
        return true;
    try {
        const ReportTemplate t = parseTemplate(d->xml->toPlainText().toUtf8(), d->fileName());
        d->xmlDirty = false;
        d->sel.clear();
        d->selBand = -1;
        d->change(t, u"Edição do XML"_s);
        return true;
    } catch (const ReportError& e) {
        d->dialogs.info(e.text());
        return false;
    }
}

bool ReportDesigner::save()
{
    if (d->xmlDirty && !applyXml())
        return false;
    const QByteArray bytes = serializeTemplate(d->tpl);
    try {
        // O que se grava precisa ler de volta e citar só o que a janela entrega.
        const ReportTemplate check = parseTemplate(bytes, d->fileName());
        validateTemplate(check, d->input, d->fileName());
    } catch (const ReportError& e) {
        d->dialogs.info(u"O modelo não foi salvo: "_s + e.text());
        return false;
    }
    if (QFileInfo::exists(d->path)) {
        const QString bak = d->path + u".bak"_s;
        QFile::remove(bak);
        if (!QFile::copy(d->path, bak)) {
            d->dialogs.error(u"Não foi possível guardar a cópia anterior do modelo: "_s + bak);
            return false;
        }
    }
    QSaveFile out(d->path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        d->dialogs.error(u"Não foi possível gravar o modelo: "_s + d->path + u" ("_s + out.errorString() + u')');
        return false;
    }
    d->undo->setClean();
    Q_EMIT saved(d->path);
    return true;
}

void ReportDesigner::setPreviewHandler(
    std::function<void(const ReportTemplate&, const ReportInput&, const QString&)> h)
{
    d->previewHandler = std::move(h);
}

void ReportDesigner::preview()
{
    if (d->xmlDirty && !applyXml())
        return;
    try {
        validateTemplate(d->tpl, d->input, d->fileName());
    } catch (const ReportError& e) {
        d->dialogs.info(e.text());
        return;
    }
    if (d->previewHandler) {
        d->previewHandler(d->tpl, d->input, d->path);
        return;
    }
    ReportPreview pv(this);
    pv.setReport(d->tpl, d->input, d->path);
    d->dialogs.execModal(pv);
}

bool ReportDesigner::Impl::confirmClose()
{
    if (!q->isModified())
        return true;
    const int answer = dialogs.messageDlg(u"O modelo foi alterado. Salvar as alterações?"_s, DlgKind::Confirmation,
                                          DlgButton::Yes | DlgButton::No | DlgButton::Cancel);
    if (answer == mrYes)
        return q->save();
    return answer == mrNo;   // "Cancelar" (ou nada) volta ao designer
}

void ReportDesigner::closeEvent(QCloseEvent* event)
{
    if (!d->closing && !d->confirmClose()) {
        event->ignore();
        return;
    }
    d->closing = true;
    QDialog::closeEvent(event);   // chama reject(), que já não pergunta
    d->closing = false;
}

void ReportDesigner::reject()
{
    // Esc, "Fechar" e o botão da janela passam pela mesma pergunta.
    if (!d->closing && !d->confirmClose())
        return;
    d->closing = true;
    QDialog::reject();
    d->closing = false;
}

}  // namespace report
