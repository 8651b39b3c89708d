// Monitor das catracas: uma instância por máquina, conexão pelo Data.ini da
// pasta do programa, reconexão aos equipamentos a cada 7 s, liberações
// manuais 3 s depois de cada passada.
#include "common/Clock.h"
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
    // A trava guarda o nome do programa, que deve ser o do executável: é com
    // ele que outra instância confere se o dono da trava ainda roda.
    SingleInstance instance(QDir::tempPath());
    if (!instance.tryAcquire())
        return 0;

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
    window.show();
    return app.exec();
}
