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
    void design(QWidget* parent, const QString& templateFileName, const report::ReportInput& input) override;

private:
    AppContext& m_ctx;
};
