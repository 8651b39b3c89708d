#include "monitor/MonitoringTable.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString cut(const QString& s, int width)
{
    return s.left(width);
}
}  // namespace

MonitoringTable::MonitoringTable(QObject* parent) : QAbstractTableModel(parent)
{
    setObjectName(u"Tabela"_s);
}

int MonitoringTable::indexOf(const QString& ip) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).equipment.ip == ip)
            return i;
    }
    return -1;
}

std::optional<MonitoringRow> MonitoringTable::find(const QString& ip) const
{
    const int i = indexOf(cut(ip, 30));
    if (i < 0)
        return std::nullopt;
    return m_rows.at(i);
}

void MonitoringTable::changed(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void MonitoringTable::upsert(const Equipment& equipment)
{
    Equipment e = equipment;
    e.ip = cut(e.ip, 30);
    e.name = cut(e.name, 100);
    int i = indexOf(e.ip);
    if (i < 0) {
        i = int(m_rows.size());
        beginInsertRows({}, i, i);
        m_rows.append(MonitoringRow{});
        m_rows[i].equipment = e;
        m_rows[i].ativo = u"Nao"_s;
        endInsertRows();
        return;
    }
    m_rows[i].equipment = e;
    m_rows[i].ativo = u"Nao"_s;
    changed(i);
}

bool MonitoringTable::setAtivo(const QString& ip, bool conectado)
{
    const int i = indexOf(cut(ip, 30));
    if (i < 0)
        return false;
    m_rows[i].ativo = conectado ? u"Sim"_s : u"Nao"_s;
    changed(i);
    return true;
}

bool MonitoringTable::setRecebeu(const QString& ip, const QString& texto)
{
    const int i = indexOf(cut(ip, 30));
    if (i < 0)
        return false;
    m_rows[i].recebeu = cut(texto, 100);
    changed(i);
    return true;
}

bool MonitoringTable::setEnviou(const QString& ip, const QString& resposta, const QString& crachaRecusado)
{
    const int i = indexOf(cut(ip, 30));
    if (i < 0)
        return false;
    m_rows[i].enviou = cut(resposta, 100);
    m_rows[i].crachaRecusado = cut(crachaRecusado, 50);
    changed(i);
    return true;
}

void MonitoringTable::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int MonitoringTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int MonitoringTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MonitoringTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const MonitoringRow& r = m_rows.at(index.row());
    switch (index.column()) {
    case ColIp: return r.equipment.ip;
    case ColEquipamento: return r.equipment.name;
    case ColAtivo: return r.ativo;
    case ColRecebeu: return r.recebeu;
    case ColEnviou: return r.enviou;
    case ColRecusado: return r.crachaRecusado;
    default: return {};
    }
}

QVariant MonitoringTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColIp: return u"IP"_s;
    case ColEquipamento: return u"Equipamento"_s;
    case ColAtivo: return u"ATIVO"_s;
    case ColRecebeu: return u"RECEBEU"_s;
    case ColEnviou: return u"ENVIOU"_s;
    case ColRecusado: return u"Ticket Recusado"_s;
    default: return {};
    }
}
