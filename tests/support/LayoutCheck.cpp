#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSizeGrip>
#include <QTabBar>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace LayoutCheck {

namespace {

QString rectText(const QRect& r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Controles cujo interior é do próprio Qt: verificados por fora, não por dentro.
bool isLeaf(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || qobject_cast<const QLabel*>(w) || qobject_cast<const QProgressBar*>(w)
        || qobject_cast<const QAbstractSlider*>(w);
}

// Posto à mão: o pai não tem layout, ou o layout dele não o dispõe.
bool isFloating(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && (!parent->layout() || parent->layout()->indexOf(const_cast<QWidget*>(w)) < 0);
}

bool floatsOverView(const QWidget* a, const QWidget* b)
{
    return (isFloating(a) && qobject_cast<const QAbstractItemView*>(b))
        || (isFloating(b) && qobject_cast<const QAbstractItemView*>(a));
}

// Os filhos que contam: visíveis, da mesma janela.
QList<const QWidget*> visibleChildren(const QWidget* parent, const QWidget* root)
{
    QList<const QWidget*> out;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // A alça de redimensionar fica no canto, por cima do que estiver lá.
        if (!w || w->isWindow() || !w->isVisibleTo(root) || qobject_cast<const QSizeGrip*>(w))
            continue;
        out << w;
    }
    return out;
}

void check(const QWidget* parent, const QWidget* root, const Options& opt, QStringList& out)
{
    const int t = opt.tolerance;
    const QRect area = parent->rect().adjusted(-t, -t, t, t);
    const QList<const QWidget*> children = visibleChildren(parent, root);
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget* w = children.at(i);
        const QRect g = w->geometry();
        if (opt.outsideParent && !area.contains(g))
            out << u"%1 [%2] sai de %3 [%4]"_s.arg(describe(w), rectText(g), describe(parent),
                                                   rectText(parent->rect()));
        // O mínimo de uma barra de abas conta os botões de rolar, que ela só
        // mostra quando as abas não cabem: a barra do tamanho das abas está inteira.
        if (opt.belowMinimum && !qobject_cast<const QTabBar*>(w)) {
            const QSize min = w->minimumSizeHint().boundedTo(w->maximumSize());
            if (min.isValid() && (g.width() + t < min.width() || g.height() + t < min.height()))
                out << u"%1 [%2] menor que o mínimo %3x%4"_s.arg(describe(w), rectText(g))
                           .arg(min.width())
                           .arg(min.height());
        }
        if (opt.overlap) {
            const QRect inner = g.adjusted(t, t, -t, -t);
            for (qsizetype j = i + 1; j < children.size(); ++j) {
                const QWidget* other = children.at(j);
                if (opt.floatingOverViews && floatsOverView(w, other))
                    continue;
                if (inner.intersects(other->geometry().adjusted(t, t, -t, -t)))
                    out << u"%1 [%2] sobrepõe %3 [%4]"_s.arg(describe(w), rectText(g), describe(other),
                                                             rectText(other->geometry()));
            }
        }
        // A área de rolagem: o conteúdo pode ser maior que a vista.
        if (const auto* scroll = qobject_cast<const QScrollArea*>(w)) {
            if (QWidget* content = scroll->widget(); content && content->isVisibleTo(root))
                check(content, root, opt, out);
            continue;
        }
        if (!isLeaf(w))
            check(w, root, opt, out);
    }
}

}  // namespace

QString describe(const QWidget* w)
{
    if (!w)
        return u"(nenhum)"_s;
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        return u"%1 (%2)"_s.arg(w->objectName(), cls);
    // Sem nome: o primeiro pai com nome situa o controle.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty())
            return u"%1 em %2"_s.arg(cls, p->objectName());
    }
    return cls;
}

QStringList problems(const QWidget* root, const Options& options)
{
    QStringList out;
    if (root)
        check(root, root, options, out);
    return out;
}

QStringList problems(const QWidget* root)
{
    return problems(root, Options{});
}

}  // namespace LayoutCheck
