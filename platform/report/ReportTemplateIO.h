#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Leitura, gravação e conferência dos modelos (.fr3 no formato XML próprio).
namespace report {

// Lê o XML. Arquivo que não é um modelo nosso (outro formato, XML quebrado,
// versão desconhecida): ReportError "Formato de modelo de relatório não
// suportado: <arquivo>" com a linha e o motivo.
ReportTemplate parseTemplate(const QByteArray& xml, const QString& fileName);
QByteArray serializeTemplate(const ReportTemplate& tpl);

// Arquivo ausente: ReportError "Modelo de relatório não encontrado: <caminho>".
ReportTemplate loadTemplateFile(const QString& path);

// Caminho do modelo `fileName` na pasta `folder`, sem distinção de maiúsculas
// no nome do arquivo; se nenhum existe, folder + "/" + fileName.
QString findTemplate(const QString& folder, const QString& fileName);

// Confere todo conjunto, campo e variável que o modelo cita contra o que a
// janela entrega (mais frxDBEmpresa, sempre disponível). O primeiro nome
// desconhecido é um ReportError que o nomeia junto com o arquivo.
void validateTemplate(const ReportTemplate& tpl, const ReportInput& input, const QString& fileName);

// O conjunto da empresa que todo modelo enxerga: "frxDBEmpresa" com os campos
// da tabela EMPRESA (sem linhas aqui; quem abre o relatório o preenche).
QString companyDatasetName();
Dataset companyDatasetShape();

} // namespace report
