#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QString>

// Um relatório pronto para renderizar: o modelo achado na pasta, lido e
// conferido contra o que a janela entrega. Não depende do banco: quem chama
// já pôs em `input` os conjuntos (inclusive frxDBEmpresa) e as variáveis.
namespace report {

struct ReportJob {
    QString templatePath;             // caminho real do arquivo
    QString templateDir;              // pasta (imagens de arquivo ao lado do modelo)
    ReportTemplate tpl;
    ReportInput input;
};

// Acha `fileName` ("\RelTicketVendido.fr3" ou "RelTicketVendido.fr3") em
// `folder` sem distinção de maiúsculas, lê e confere. Erros: ReportError
// ("Modelo de relatório não encontrado: <caminho>", formato, nome desconhecido).
ReportJob prepareJob(const QString& folder, const QString& fileName, ReportInput input);

} // namespace report
