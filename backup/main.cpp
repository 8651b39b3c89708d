// Gerenciador de backup: uma janela; com o modo automático ligado, faz o
// backup um segundo depois de abrir e fecha sozinho (para rodar sem tela,
// QT_QPA_PLATFORM=offscreen). Sem operador, um erro não abre caixa: vai à
// saída de erros e o programa sai com código 1.
#include "backup/UFrmBackup.h"
#include "common/Clock.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Backup"_s);

    QtDialogs dialogs;
    TFrmBackup FrmBackup(QCoreApplication::applicationDirPath(), systemClock(), dialogs);
    dialogs.setParent(&FrmBackup);
    FrmBackup.show();
    const int rc = app.exec();
    return rc != 0 ? rc : FrmBackup.exitCode();
}
