// Registers the services' component types for templates and scenes: TarvelAdsInstance,
// TarvelNativeInstance, AdsInitScript, Base, AdmobController, AdmobRewardController, sfxCtrl.
#pragma once

void RegisterServicesComponents();
