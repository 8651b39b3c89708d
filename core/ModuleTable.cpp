#include "core/ModuleTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::Literals::StringLiterals;

namespace ModuleTable {

const std::vector<ModuleEntry>& entries()
{
    static const QStringList cad{u"Cadastros"_s};
    static const QStringList usu{u"Cadastros"_s, u"Usuários"_s};
    static const QStringList ctl{u"Controles"_s};
    static const QStringList rel{u"Relatórios"_s};
    static const QStringList fin{u"Relatórios"_s, u"Financeiro"_s};
    static const QStringList cfg{u"Configurações"_s};
    // Descrições byte a byte como já estão gravadas nos bancos em uso.
    static const std::vector<ModuleEntry> table{
        {u"Pessoas1"_s, u"Pessoas"_s, 1, u"Cadastro->Pessoas"_s, 1, u"TfrmCadastroPessoas"_s, cad},
        {u"Empresas1"_s, u"Empresas"_s, 2, u"Cadastro->Empresas"_s, 0, u"TfrmCadastroEmpresas"_s, cad},
        {u"ipodePessoas1"_s, u"Classificação de Pessoas"_s, 3, u"Cadastro->Classificação de Pessoas"_s, 0,
         u"TfrmCadastroClassificacoes"_s, cad},
        {u"Horrio1"_s, u"Tarifas"_s, 4, u"Cadastro->Tarifas"_s, 0, u"TfrmCadastroTarifas"_s, cad},
        {u"Convnio1"_s, u"Convênio"_s, 23, u"Cadastro->Convênio"_s, 0, u"TfrmCadastroConvenio"_s, cad},
        {u"Produtos1"_s, u"Produtos"_s, 5, u"Cadastros->Produtos"_s, 0, u"TfrmCadastroProdutos"_s, cad},
        {u"Servios1"_s, u"Serviços"_s, 6, u"Cadastros->Serviços"_s, 0, u"TfrmCadastroServicos"_s, cad},
        {u"Equipamentos1"_s, u"Equipamentos"_s, 7, u"Cadastro->Equipamentos"_s, 0, u"TfrmCadastroEquipamentos"_s,
         cad},
        {u"Cmeras1"_s, u"Câmeras"_s, 23, u"Cadastro->Câmeras"_s, 0, u"TfrmCadastroCameras"_s, cad},
        {u"Usurios2"_s, u"Usuários"_s, 8, u"Cadastro->Usuários"_s, 0, u"TfrmCadastroUsuario"_s, usu},
        {u"GrupodeUsurios1"_s, u"Grupo de Usuários"_s, 9, u"Cadastro->Grupo de Usuários"_s, 0,
         u"TfrmCadastroGrupoUsuarios"_s, usu},
        {u"Veculos1"_s, u"Veículos"_s, 10, u"Cadastros->Veículos"_s, 0, u"TfrmCadastroVeiculos"_s, cad},
        {u"iposdeVeculo1"_s, u"Tipos de Veículo"_s, 11, u"Cadastros->Tipos de Veículo"_s, 0,
         u"TfrmCadastroTipoVeiculos"_s, cad},
        {u"mnitmEstacionamento"_s, u"Estacionamento"_s, 12, u"Controle->Estacionamento"_s, 2,
         u"TfrmControleEntradas"_s, ctl, true},
        {u"mnitmContaReceber"_s, u"Contas a Receber"_s, 13, u"Controle->Contas a Receber"_s, 0,
         u"TfrmControleContaReceber"_s, ctl},
        {u"mnitmGeradorContaReceber"_s, u"Gerador Contas a Receber"_s, 14, u"Controles->Gerador contas a Receber"_s,
         0, u"TfrmGerarContaReceber"_s, ctl, true},
        {u"ContasaPagar1"_s, u"Contas a Pagar"_s, 22, u"Controle->Contas a Pagar"_s, 0, u"TfrmControleContaPagar"_s,
         ctl},
        {u"Acessos1"_s, u"Acessos"_s, 15, u"Relatórios->Acessos"_s, 0, u"TfrmRelatorioAcessoEquipamento"_s, rel},
        {u"icketsVendidos1"_s, u"Tickets Vendidos"_s, 16, u"Relatórios->Tickests Vendidos"_s, 0,
         u"TfrmRelatorioTicketVendido"_s, rel},
        {u"MovimentaodoCaixas1"_s, u"Movimentação de Caixa (Estações)"_s, 17,
         u"Relatórios->Financeiro->Movimentação de Caixa (Estações)"_s, 0,
         u"TfrmRelatorioMovimentacaoCaixaEstacao"_s, fin},
        {u"ContasaReceber1"_s, u"Contas a Receber"_s, 18, u"Relatórios->Financeiro->Contas a Receber"_s, 0,
         u"TfrmRelatorioContasReceber"_s, fin},
        {u"FluxodeCaixa1"_s, u"Fluxo de Caixa"_s, 19, u"Relatórios->Financeiro->Fluxo de Caixa"_s, 0,
         u"TfrmRelatorioFluxoCaixa"_s, fin},
        {u"Produtos2"_s, u"Produtos"_s, 20, u"Relatórios->Produtos"_s, 0, u"TfrmRelatorioProduto"_s, rel},
        {u"ParmetrosdoSistema1"_s, u"Parâmetros do Sistema"_s, 21, u"Configurações->Parâmetros do Sistema"_s, 0,
         u"TfrmConfiguracoes"_s, cfg, true},
    };
    return table;
}

const ModuleEntry* byObjectName(const QString& objectName)
{
    for (const ModuleEntry& e : entries())
        if (e.objectName == objectName)
            return &e;
    return nullptr;
}

QString submenuObjectName(const QString& caption)
{
    // Como o nome gerado pela legenda: só as letras sem acento, mais "1".
    QString name;
    for (const QChar c : caption)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            name += c;
    return name + u'1';
}

void buildMenu(QMenuBar* bar)
{
    for (const ModuleEntry& e : entries()) {
        QWidget* parent = bar;
        QMenu* menu = nullptr;
        for (const QString& caption : e.menuPath) {
            const QString name = submenuObjectName(caption);
            QMenu* found = parent->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
            if (!found) {
                found = new QMenu(caption, parent);
                found->setObjectName(name);
                found->menuAction()->setObjectName(name);
                if (menu)
                    menu->addMenu(found);
                else
                    bar->addMenu(found);
            }
            parent = menu = found;
        }
        auto* action = new QAction(e.caption, menu);
        action->setObjectName(e.objectName);
        action->setStatusTip(e.descricao);
        action->setToolTip(e.descricao);
        action->setData(e.modulo);
        menu->addAction(action);
        if (e.separatorAfter)
            menu->addSeparator();
    }
}

}  // namespace ModuleTable
