// Gerenciador de backup: uma janela; com o modo automático ligado, faz o
// backup um segundo depois de abrir e fecha sozinho (para rodar sem tela,
// QT_QPA_PLATFORM=offscreen).
#include "platform/widgets/AppLanguage.h"
#include "backup/UFrmBackup.h"
#include "common/Clock.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    applyAppLanguageAndStyle(app);
    QApplication::setApplicationName(u"Backup"_s);

    QtDialogs dialogs;
    TFrmBackup FrmBackup(QCoreApplication::applicationDirPath(), systemClock(), dialogs);
    dialogs.setParent(&FrmBackup);
    FrmBackup.show();
    return app.exec();
}
