/*
 * Builds, for each data file, the list of its relations to other files, and hands it out by
 * reference. A relation is entered twice, once in the list of each file it joins, so a change to
 * one entry needs its counterpart changed too. Only the parent's entry carries the fields, the key
 * and the rules.
 */
#include "data/Relations.h"

namespace {

using R = RelationRule;

RelationDef child(FileId parent)
{
    // The three empty optionals stand for the fields and key, and the rules keep their defaults;
    // code needing them must look in the parent's list.
    return {parent, false, std::nullopt, std::nullopt, std::nullopt};
}

RelationDef parent(FileId childFile, FieldRef parentField, FieldRef childField, KeyRef childKey,
                   R onChange, R onDelete)
{
    return {childFile, true, parentField, childField, childKey, onChange, onDelete};
}

std::vector<RelationDef> declare(FileId file)
{
    switch (file) {
    case FileId::SystemLevels:
        return {child(FileId::SystemUSer)};
    case FileId::Printers:
        return {parent(FileId::MaintenanceFile, dbo_prn::Printer_ID, Mfile::PrinterID,
                       Mfile::KeyPrinterID, R::Cascade, R::None),
                parent(FileId::Toners, dbo_prn::Printer_ID, dbo_ton::PrinterID,
                       dbo_ton::KeyPrinterID, R::Cascade, R::Restrict)};
    case FileId::Department:
        return {parent(FileId::Sub_Depts, dbo_dep::DepartmentID, dbo_sub::DepartmentID,
                       dbo_sub::KeyDepartmentID, R::Cascade, R::Restrict)};
    case FileId::SystemUSer:
        return {parent(FileId::SystemLevels, dbo_usr::UserID, dbo_usr_lvl::UserID,
                       dbo_usr_lvl::KeyUserID, R::Cascade, R::None)};
    case FileId::Computers:
        return {parent(FileId::MaintenanceFile, dbo_comps::ComputerID, Mfile::ComputerID,
                       Mfile::KeyComputerID, R::Cascade, R::None),
                parent(FileId::Devices, dbo_comps::ComputerID, dbo_dev::ComputerID,
                       dbo_dev::KeyComputerID, R::Cascade, R::None),
                parent(FileId::Staff, dbo_comps::ComputerID, dbo_sta::ComputerID,
                       dbo_sta::KeyComputerID, R::Cascade, R::Restrict)};
    case FileId::Devices:
        return {parent(FileId::MaintenanceFile, dbo_dev::DeviceID, Mfile::DeviceID,
                       Mfile::KeyDeviceID, R::Cascade, R::None),
                child(FileId::Computers), child(FileId::Code)};
    case FileId::Toners:
        return {child(FileId::Printers)};
    case FileId::Sub_Depts:
        return {child(FileId::Department)};
    case FileId::Code:
        // Code, Devices and MaintenanceFile form a ring, each being the parent of the next, so
        // following parent entries from file to file does not end by itself.
        return {child(FileId::MaintenanceFile),
                parent(FileId::Devices, dbo_cod::CodeID, dbo_dev::CodeID, dbo_dev::KeyCodeID,
                       R::Restrict, R::Restrict)};
    case FileId::MaintenanceFile:
        return {child(FileId::Computers), child(FileId::Printers), child(FileId::Devices),
                parent(FileId::Code, Mfile::MCodeID, dbo_cod::CodeID, dbo_cod::KeyCodeID,
                       R::Cascade, R::None)};
    case FileId::Staff:
        return {child(FileId::Computers)};
    case FileId::Config:
    case FileId::Location:
    case FileId::Buildings:
        return {};
    }
    // Reached only for a value without a case above; it gets an empty list.
    return {};
}

} // namespace

const std::vector<RelationDef>& relationsOf(FileId file)
{
    // Built once, on the first call, and never altered afterwards, so returned references stay
    // valid until the program's static objects are destroyed.
    static const std::vector<std::vector<RelationDef>> all = [] {
        std::vector<std::vector<RelationDef>> v;
        for (int i = 0; i < FileCount; ++i)
            v.push_back(declare(FileId(i)));
        return v;
    }();
    // The list for FileId(i) was pushed at index i, so the value must lie between 0 and FileCount
    // - 1.
    return all[int(file)];
}
