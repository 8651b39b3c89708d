#include "platform/widgets/AppLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace {

// O Fusion marca o botão com foco só por um contorno azulado, que quase não
// se vê: quem anda pelos campos com Enter precisa achar o botão com foco. O
// botão com foco do teclado ganha uma moldura de dois pixels na cor de
// destaque, por dentro da borda.
class FocusFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && keyboardFocus(option))
            drawRing(option, painter);
    }

    // Botões com folha de estilo própria (cor de fundo) passam por aqui.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect && qobject_cast<const QPushButton*>(widget)) {
            QStyleOption ring(*option);
            ring.rect = widget->rect();
            drawRing(&ring, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    static bool keyboardFocus(const QStyleOption* option)
    {
        return (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    }

    static void drawRing(const QStyleOption* option, QPainter* painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(3, 3, -3, -3));
        painter->restore();
    }
};

}  // namespace

void applyAppLanguageAndStyle(QApplication& app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    for (const QString& name : {u"qtbase"_s, u"qtmultimedia"_s}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(ptBR, name, u"_"_s, dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
    if (QStyle* fusion = QStyleFactory::create(u"Fusion"_s))
        QApplication::setStyle(new FocusFrameStyle(fusion));
}
