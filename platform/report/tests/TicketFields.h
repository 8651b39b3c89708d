#pragma once

#include "platform/report/ReportData.h"

// As colunas do relatório de tickets (frxDBTicketVendido), na ordem do
// procedimento, para os testes e a medida de desempenho.
inline QList<report::Field> ticketFields()
{
    using report::FieldType;
    return {{QStringLiteral("ID"), FieldType::Integer},
            {QStringLiteral("DESC_ESTADO"), FieldType::Text},
            {QStringLiteral("ENTRADA_DATA_HORA"), FieldType::DateTime},
            {QStringLiteral("PAGTO_DATA_HORA"), FieldType::DateTime},
            {QStringLiteral("PAGTO_VALOR"), FieldType::Money},
            {QStringLiteral("DESC_TARIFA_USADA"), FieldType::Text},
            {QStringLiteral("SAIDA_DATA_HORA"), FieldType::DateTime},
            {QStringLiteral("NOME_PESSOA"), FieldType::Text},
            {QStringLiteral("DESC_TIPO_VEICULO"), FieldType::Text},
            {QStringLiteral("PLACA_VEICULO"), FieldType::Text},
            {QStringLiteral("FORMA_PAGAMENTO"), FieldType::Text},
            {QStringLiteral("OBS"), FieldType::Text},
            {QStringLiteral("DESCONTO"), FieldType::Money},
            {QStringLiteral("DESC_EQUIPAMENTO_ENT"), FieldType::Text},
            {QStringLiteral("DESC_EQUIPAMENTO_SAI"), FieldType::Text}};
}
