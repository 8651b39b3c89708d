// Gerenciador de backup: uma janela; com o modo automático ligado, faz o
// backup um segundo depois de abrir e fecha sozinho (para rodar sem tela,
// QT_QPA_PLATFORM=offscreen). Sem operador, um erro não abre caixa: vai à
// saída de erros e o programa sai com código 1. SIGTERM e SIGINT fecham a
// janela como "Fechar Backup" (um backup em andamento é cancelado antes).
#include "backup/UFrmBackup.h"
#include "common/Clock.h"
#include "common/TermSignals.h"
#include "platform/widgets/AppLanguage.h"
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

    // SIGTERM/SIGINT pelo laço de eventos: a janela fecha como "Fechar Backup".
    QObject::connect(TermSignals::install(&app), &TermSignals::terminationRequested, &FrmBackup,
                     [&FrmBackup] { FrmBackup.requestStop(); });

    FrmBackup.show();
    const int rc = app.exec();
    return rc != 0 ? rc : FrmBackup.exitCode();
}
