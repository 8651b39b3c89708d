// Programa principal: módulo de dados (conexão pelo Data.ini), janela
// principal e o laço de mensagens.
#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/untDados.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"QuilvexTavolim"_s);

    QtDialogs dialogs;
    QtProcessStarter processes;
    TDados dados(dialogs, systemClock());
    setDados(&dados);
    dados.DataModuleCreate();

    QMainWindow window;
    window.setObjectName(u"frmPrincipal"_s);
    window.setWindowTitle(u"Tavolim 1.0"_s);
    window.setCentralWidget(new QMdiArea(&window));
    dialogs.setParent(&window);
    window.showMaximized();
    return app.exec();
}
