#pragma once

#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>

// Uma linha de EQUIPAMENTO como o cadastro grava (chave 0, RETURNING).
struct EquipmentRow {
    QString name;
    QString ip;
    QString port;
    int entSai = 0;
    bool ativo = true;
    int tipoVeiculo = 3;
    int canalVisitante = 1;
    int canalFixo = 2;
};

inline int insertEquipment(db::Db& db, const EquipmentRow& e)
{
    using namespace Qt::Literals::StringLiterals;
    return int(db.insertReturning(
        u"INSERT INTO EQUIPAMENTO (ID_EQUIPAMENTO, NOME_EQUIPAMENTO, ACESSO, ATIVO, NR_IP, NR_PORTA, ENT_SAI,"
        " TIPO_VEICULO_ID, CANAL_VISITANTE, CANAL_FIXO, CRIACAO_USU_ID, CRIACAO_DATA)"
        " VALUES (0, :NOME, 'S', :ATIVO, :IP, :PORTA, :ENT_SAI, :TIPO, :CV, :CF, 1, :DATA)"
        " RETURNING ID_EQUIPAMENTO"_s,
        {{u"NOME"_s, e.name},
         {u"ATIVO"_s, e.ativo ? u"1"_s : u"0"_s},
         {u"IP"_s, e.ip},
         {u"PORTA"_s, e.port},
         {u"ENT_SAI"_s, e.entSai},
         {u"TIPO"_s, e.tipoVeiculo},
         {u"CV"_s, e.canalVisitante},
         {u"CF"_s, e.canalFixo},
         {u"DATA"_s, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC)}}));
}
