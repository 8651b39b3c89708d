#pragma once

#include "platform/report/ReportData.h"

#include <QString>

class AppContext;
class QWidget;

// Costura entre as janelas de relatório e a camada de relatórios: as janelas
// entregam o nome do modelo (na pasta dos relatórios, Dados.CaminhoRelatorio)
// e os dados; quem mostra é o apresentador do contexto (ctx.reports()).
class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;

    // Visualização modal do modelo `templateFileName` ("RelTicketVendido.fr3")
    // com os conjuntos e variáveis da janela. Modelo ausente ou que cita o que
    // a janela não entrega: a caixa padrão de erro com o arquivo; a janela
    // continua aberta.
    virtual void preview(QWidget* parent, const QString& templateFileName, report::ReportInput input) = 0;
    // O mesmo, dizendo o módulo cujo direito "Alterar" o botão de edição da
    // visualização confere antes de abrir o designer (0 = nenhum direito,
    // como no estoque e nas contas).
    virtual void previewWithEditRight(QWidget* parent, const QString& templateFileName, report::ReportInput input,
                                      int editModule)
    {
        Q_UNUSED(editModule);
        preview(parent, templateFileName, std::move(input));
    }

    // O modelo no designer (grava de volta no mesmo arquivo).
    virtual void design(QWidget* parent, const QString& templateFileName, const report::ReportInput& input) = 0;
    // Há designer neste programa? Sem ele "Editar Relatório" fica desabilitado.
    virtual bool canDesign() const { return false; }
};

// Produção: acha o modelo na pasta dos relatórios, carrega e confere, junta
// frxDBEmpresa (SELECT * FROM EMPRESA, lido a cada visualização) e abre a
// visualização da camada de relatórios, modal.
class DefaultReportPresenter : public ReportPresenter {
public:
    explicit DefaultReportPresenter(AppContext& ctx) : m_ctx(ctx) {}

    void preview(QWidget* parent, const QString& templateFileName, report::ReportInput input) override;
    void previewWithEditRight(QWidget* parent, const QString& templateFileName, report::ReportInput input,
                              int editModule) override;
    void design(QWidget* parent, const QString& templateFileName, const report::ReportInput& input) override;
    bool canDesign() const override { return true; }

private:
    // Abre o designer no arquivo; true quando o modelo foi salvo.
    bool openDesigner(QWidget* parent, const QString& path, const report::ReportInput& input);
    report::ReportInput withCompany(report::ReportInput input) const;

    AppContext& m_ctx;
};
