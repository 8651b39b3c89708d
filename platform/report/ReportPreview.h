#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportTemplate.h"

#include <QDialog>
#include <functional>
#include <memory>

class Dialogs;

// A janela onde todo relatório abre: navegação, zoom, busca, índice,
// impressão, exportações, relatório preparado, configuração de página e
// edição do modelo. Renderiza em segundo plano (aos poucos, na própria
// thread), mostrando a primeira página assim que pronta.
namespace report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Relatório a renderizar (a configuração de página renderiza de novo).
    void setReport(ReportTemplate tpl, ReportInput input, QString templatePath);
    // Relatório já pronto (aberto de arquivo).
    void setPrepared(PreparedReport prepared);

    // Botão "Editar": chamado com o caminho do modelo; sem função, desabilitado.
    void setEditHandler(std::function<void(const QString& templatePath)> handler);

    const PreparedReport& prepared() const;
    bool renderingFinished() const;
    void waitUntilRendered();         // para testes e impressão: termina a renderização

    // Caixas de mensagem e diálogos modais (arquivo, impressão, página) vão
    // por aqui; sem chamar, uma QtDialogs sobre a janela. Não toma posse.
    void setDialogs(Dialogs* dialogs);
    int currentPage() const;          // índice da página mostrada (0 = primeira)
    double zoom() const;              // 1.0 = 100 % (tamanho real na tela)

protected:
    void reject() override;           // Esc/Fechar: durante uma exportação, só cancela

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace report
