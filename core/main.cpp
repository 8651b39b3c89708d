// Programa principal: módulo de dados (conexão pelo Data.ini), janela
// principal com o login e o laço de mensagens.
#include "platform/widgets/AppLanguage.h"
#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/CoreWindows.h"
#include "core/ReportPresenter.h"
#include "core/WindowOpener.h"
#include "core/untDados.h"
#include "core/untPrincipal.h"
#include "desk/DeskWindows.h"
#include "finance/FinanceWindows.h"
#include "platform/print/PrintSink.h"
#include "platform/widgets/Dialogs.h"
#include "registers/RegisterWindows.h"
#include "reports/ReportWindows.h"
#include "schema/DatabaseCreator.h"
#include "schema/DatabaseUpgrade.h"

#include <QApplication>
#include <QProgressDialog>

#include <memory>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    applyAppLanguageAndStyle(app);
    QApplication::setApplicationName(u"QuilvexTavolim"_s);

    QtDialogs dialogs;
    QtProcessStarter processes;
    TDados dados(dialogs, systemClock());
    setDados(&dados);
    dados.DataModuleCreate();
    // O banco em uso recebe o que esta versão do esquema acrescentou (índices);
    // uma falha é avisada e o programa segue com o banco como está.
    // Criar um índice numa tabela grande leva segundos: a janela de progresso
    // só aparece quando há o que aplicar.
    if (dados.Conexao().isOpen()) {
        std::unique_ptr<QProgressDialog> aviso;
        try {
            schema::upgradeDatabase(dados.Conexao(), [&aviso](const QString& passo, int feitos, int total) {
                if (!aviso) {
                    aviso = std::make_unique<QProgressDialog>();
                    aviso->setObjectName(u"dlgAtualizandoBanco"_s);
                    aviso->setWindowTitle(u"Atualizando o banco de dados"_s);
                    aviso->setCancelButton(nullptr);   // um índice pela metade não existe: espera-se
                    aviso->setMinimumDuration(0);
                    aviso->setWindowModality(Qt::ApplicationModal);
                }
                aviso->setRange(0, total);
                aviso->setValue(feitos);
                aviso->setLabelText(u"Atualizando o banco de dados para esta versão do sistema (%1)..."_s.arg(passo));
                aviso->show();
                QCoreApplication::processEvents();
            });
        } catch (const schema::CreatorError& e) {
            aviso.reset();
            dialogs.error(e.text());
        }
    }

    AppContext ctx(dados, dialogs, systemClock(), processes);
    print::PortPrintSink printSink;
    ctx.setPrintSink(&printSink);
    // Os relatórios abrem na visualização da camada de relatórios.
    DefaultReportPresenter relatorios(ctx);
    ctx.setReports(&relatorios);
    // As bibliotecas de janelas registram aqui as suas fábricas.
    WindowFactories janelas;
    registerCoreWindows(janelas);
    registerRegisterWindows(janelas);
    registerDeskWindows(janelas);
    registerFinanceWindows(janelas);
    registerReportWindows(janelas);

    // A criação da janela principal roda o login; sem login aceito, fim.
    TfrmPrincipal frmPrincipal(ctx, janelas);
    if (!frmPrincipal.loginAceito())
        return 0;
    dialogs.setParent(&frmPrincipal);
    frmPrincipal.showMaximized();
    return app.exec();
}
