#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportTemplate.h"

#include <QString>
#include <memory>

// Modelo + dados + variáveis -> relatório pronto, determinístico. Trabalha
// aos poucos (step) para que a visualização mostre a primeira página logo e
// possa cancelar; renderAll faz tudo de uma vez.
namespace report {

class ReportRenderer {
public:
    // templateDir: pasta do modelo (imagens de arquivo ao lado dele).
    ReportRenderer(ReportTemplate tpl, ReportInput input, QString templateDir = {});
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer&) = delete;
    ReportRenderer& operator=(const ReportRenderer&) = delete;

    // Acrescenta até maxPages páginas; true quando terminou. Ao terminar, os
    // textos com [TotalPages#] recebem o total.
    bool step(int maxPages = 1);
    bool finished() const;
    int rowsDone() const;             // linhas de dados já colocadas (progresso)
    int rowsTotal() const;
    const PreparedReport& result() const;   // complete == finished()
    PreparedReport takeResult();      // termina a renderização antes de entregar

    // Erros de expressão em tempo de execução: ReportError.
    static PreparedReport renderAll(const ReportTemplate& tpl, const ReportInput& input,
                                    const QString& templateDir = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace report
