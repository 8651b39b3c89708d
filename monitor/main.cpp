// Monitor das catracas: uma instância por máquina, conexão pelo Data.ini da
// pasta do programa, reconexão aos equipamentos a cada 7 s, liberações
// manuais 3 s depois de cada passada.
#include "platform/widgets/AppLanguage.h"
#include "common/Clock.h"
#include "common/TermSignals.h"
#include "monitor/MonitorWindow.h"
#include "monitor/SingleInstance.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "schema/DatabaseUpgrade.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    applyAppLanguageAndStyle(app);
    // A trava guarda o nome do programa, que deve ser o do executável: é com
    // ele que outra instância confere se o dono da trava ainda roda.
    SingleInstance instance(QDir::tempPath());
    if (!instance.tryAcquire())
        return 0;

    // SIGTERM/SIGINT (serviço parado, máquina desligando): a mensagem em
    // andamento termina, as conexões e o banco fecham e o programa sai com 0.
    // Um aviso modal aberto na partida também se fecha.
    TermSignals* term = TermSignals::install(&app);
    QObject::connect(term, &TermSignals::terminationRequested, &app, [] { QCoreApplication::exit(0); });

    QtDialogs dialogs;
    db::Db db;
    MonitorSettings settings;
    settings.programDir = QCoreApplication::applicationDirPath();
    settings.programFile = QCoreApplication::applicationFilePath();
    settings.reconnectIntervalMs = 7000;
    settings.connectTimeoutMs = 3000;
    settings.releasePollIntervalMs = 3000;
    settings.releaseConnectTimeoutMs = 3000;
    settings.cameraTransferTimeoutMs = 2000;
    settings.afterConnect = [](db::Db& conexao) { schema::upgradeDatabase(conexao); };

    MonitorWindow window(db, dialogs, systemClock(), settings);
    dialogs.setParent(&window);
    QObject::connect(&window, &MonitorWindow::encerrar, &app, &QCoreApplication::quit);
    QObject::connect(term, &TermSignals::terminationRequested, &window, [&window] { window.close(); });
    if (term->requested()) {
        window.close();
        return 0;
    }
    window.show();
    const int rc = app.exec();
    db.close();
    return term->requested() ? 0 : rc;
}
