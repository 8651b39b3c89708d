#pragma once

#include "platform/report/ReportPages.h"

#include <QString>
#include <functional>

// Exportações do relatório pronto e o arquivo de relatório preparado.
// Erros (pasta sem escrita, disco cheio): ReportError com o caminho.
namespace report {

// Progresso (feitas, total); devolver false cancela (o arquivo parcial é
// apagado e nada é lançado).
using ProgressFn = std::function<bool(int done, int total)>;

// PDF 1.6: texto continua texto, fontes embutidas, imagens em JPEG (qualidade
// 94, a que o gerador de PDF do Qt usa sempre), sem proteção.
bool exportPdf(const PreparedReport& report, const QString& path, const ProgressFn& progress = {});
// XLSX: uma linha por instância de faixa, colunas pelas posições dos itens;
// dinheiro e números como células numéricas com formato, datas como datas.
bool exportXlsx(const PreparedReport& report, const QString& path, const ProgressFn& progress = {});
// DOCX: os textos das páginas; tabelas para as faixas de dados; imagens PNG.
bool exportDocx(const PreparedReport& report, const QString& path, const ProgressFn& progress = {});

// Relatório preparado num arquivo nosso (abrir/salvar da visualização).
void savePrepared(const PreparedReport& report, const QString& path);
PreparedReport loadPrepared(const QString& path);

} // namespace report
