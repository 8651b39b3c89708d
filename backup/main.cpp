// Gerenciador de backup: uma janela; com o modo automático ligado, faz o
// backup um segundo depois de abrir e fecha sozinho (para rodar sem tela,
// QT_QPA_PLATFORM=offscreen). Sem operador, um erro não abre caixa: vai à
// saída de erros e o programa sai com código 1. SIGTERM e SIGINT fecham a
// janela como "Fechar Backup" (um backup em andamento termina antes).
#include "backup/UFrmBackup.h"
#include "common/Clock.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

int g_signalFd[2] = {-1, -1};

// Só o que é seguro num tratador de sinal: um byte no par de sockets, lido
// depois pelo laço de eventos.
void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalFd[0], &b, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Backup"_s);

    QtDialogs dialogs;
    TFrmBackup FrmBackup(QCoreApplication::applicationDirPath(), systemClock(), dialogs);
    dialogs.setParent(&FrmBackup);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) == 0) {
        auto* notifier = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &FrmBackup, [&FrmBackup] {
            char b;
            [[maybe_unused]] const ssize_t n = ::read(g_signalFd[1], &b, 1);
            FrmBackup.requestStop();
        });
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }

    FrmBackup.show();
    const int rc = app.exec();
    return rc != 0 ? rc : FrmBackup.exitCode();
}
