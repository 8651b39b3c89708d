#include "platform/widgets/AppLanguage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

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
        QApplication::setStyle(fusion);
}
