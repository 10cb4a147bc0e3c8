#pragma once

#include <QByteArray>

namespace mw::test {

// The file a configuration without ParGen.xml gets when the dialog is
// confirmed unchanged, written out by hand.
inline const QByteArray ParGenDefaultFile = "<Par_Gen>"
                                            "<Select_Device>Device Without Ethernet Port</Select_Device>"
                                            "<BaudRateCAN>8</BaudRateCAN>"
                                            "<CANType>0</CANType>"
                                            "<TimeOut_Data>1000</TimeOut_Data>"
                                            "<TO_ModReg>100</TO_ModReg>"
                                            "<Serial>0</Serial>"
                                            "<Baud_Ser>7</Baud_Ser>"
                                            "<Par_Ser>0</Par_Ser>"
                                            "<StopBits_Ser>0</StopBits_Ser>"
                                            "<IDDev_Ser>1</IDDev_Ser>"
                                            "<Read_With_Input_Functions>0</Read_With_Input_Functions>"
                                            "<Cancel_Data>0</Cancel_Data>"
                                            "<Can_Data_Inp_Reg>0</Can_Data_Inp_Reg>"
                                            "<Ethernet_IP1>192</Ethernet_IP1>"
                                            "<Ethernet_IP2>168</Ethernet_IP2>"
                                            "<Ethernet_IP3>0</Ethernet_IP3>"
                                            "<Ethernet_IP4>5</Ethernet_IP4>"
                                            "<Ethernet_SM1>255</Ethernet_SM1>"
                                            "<Ethernet_SM2>255</Ethernet_SM2>"
                                            "<Ethernet_SM3>255</Ethernet_SM3>"
                                            "<Ethernet_SM4>0</Ethernet_SM4>"
                                            "<Ethernet_GAT1>192</Ethernet_GAT1>"
                                            "<Ethernet_GAT2>168</Ethernet_GAT2>"
                                            "<Ethernet_GAT3>0</Ethernet_GAT3>"
                                            "<Ethernet_GAT4>1</Ethernet_GAT4>"
                                            "<Ethernet_EN_GAT>0</Ethernet_EN_GAT>"
                                            "</Par_Gen>"
                                            "<!--SW_VERSION = 2.001-->";

} // namespace mw::test
